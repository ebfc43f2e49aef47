// Reads an Anki package with the anki-reader package from the npm registry, a reader other
// than Ovelle's own, and prints what it found as JSON: each deck's cards (their named fields
// and the question and answer their template renders) and each media file's size and first
// bytes. Usage: node read-apkg.mjs PACKAGE.apkg
import { readFileSync } from 'node:fs';
import { readAnkiPackage } from 'anki-reader';

const bytes = readFileSync(process.argv[2]);
const { collection, media } = await readAnkiPackage(new Blob([bytes]));
const out = { decks: {}, media: {} };
for (const deck of Object.values(collection.getDecks())) {
  out.decks[deck.getName()] = Object.values(deck.getCards()).map((card) => {
    const questions = card.getQuestions();
    return {
      fields: card.getFields(),
      question: questions.length > 0 ? questions[0].getQuestionString() : '',
      answer: questions.length > 0 ? questions[0].getAnswerString() : '',
    };
  });
}
for (const [name, blob] of Object.entries(media)) {
  const b = new Uint8Array(await blob.arrayBuffer());
  out.media[name] = { size: b.length, head: Array.from(b.slice(0, 8)) };
}
console.log(JSON.stringify(out));
