/*
 * Shows the learner one quote from a fixed table, picked by rand()'s generator seeded with the
 * seconds of the current local time. ShowQuote reads the clock, hands the seed and the table's
 * size to PickQuoteIndex, and shows the chosen entry in a message through the dialog service. The
 * table and the picker are also reachable on their own, so the same seed can be traced to the same
 * quote.
 */
#include "screens/Quotes.h"

#include <string>

#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

// The order of the entries is part of the behaviour: PickQuoteIndex returns a position, so
// reordering, adding or removing entries changes which quote a given second shows.
constexpr const char* kQuotes[] = {
    "The roots of education are bitter, but the fruit is sweet.\n\n(Aristotle, as told by "
    "Diogenes Laertius)",
    "Learning without thought is labour lost; thought without learning is perilous.\n\n"
    "(Confucius, Analects)",
    "When you know a thing, to hold that you know it; and when you do not know a thing, to "
    "allow that you do not know it - this is knowledge.\n\n(Confucius, Analects)",
    "Is it not pleasant to learn with a constant perseverance and application?\n\n(Confucius, "
    "Analects)",
    "Men learn while they teach.\n\n(Seneca, Letters to Lucilius)",
    "It is not because things are difficult that we do not dare; it is because we do not dare "
    "that they are difficult.\n\n(Seneca, Letters to Lucilius)",
    "As long as you live, keep learning how to live.\n\n(Seneca, Letters to Lucilius)",
    "Diligence is the mother of good luck.\n\n(Benjamin Franklin, Poor Richard's Almanack)",
    "Little strokes fell great oaks.\n\n(Benjamin Franklin, Poor Richard's Almanack)",
    "Lost time is never found again.\n\n(Benjamin Franklin, Poor Richard's Almanack)",
    "Well done is better than well said.\n\n(Benjamin Franklin, Poor Richard's Almanack)",
    "Genius is one per cent inspiration and ninety-nine per cent perspiration.\n\n(Thomas Alva "
    "Edison)",
    "The important thing is not to stop questioning. Curiosity has its own reason for "
    "existing.\n\n(Albert Einstein)",
    "Imagination is more important than knowledge.\n\n(Albert Einstein)",
    "For the things we have to learn before we can do them, we learn by doing them.\n\n"
    "(Aristotle, Nicomachean Ethics)",
    "The beginning is the most important part of any work.\n\n(Plato, The Republic)",
    "A journey of a thousand miles begins with a single step.\n\n(Lao Tzu, Tao Te Ching)",
    "Knowledge is power.\n\n(Francis Bacon, Meditationes Sacrae)",
    "Reading maketh a full man; conference a ready man; and writing an exact man.\n\n(Francis "
    "Bacon, Of Studies)",
    "A little learning is a dangerous thing; drink deep, or taste not the Pierian spring.\n\n"
    "(Alexander Pope, An Essay on Criticism)",
    "Knowledge is of two kinds. We know a subject ourselves, or we know where we can find "
    "information upon it.\n\n(Samuel Johnson, in Boswell's Life of Johnson)",
    "Knowing is not enough; we must apply. Willing is not enough; we must do.\n\n(Johann "
    "Wolfgang von Goethe)",
    "Just as eating against one's will is injurious to health, so study without a liking for it "
    "spoils the memory, and it retains nothing it takes in.\n\n(Leonardo da Vinci, Notebooks)",
    "He who has begun has half done. Dare to be wise; begin!\n\n(Horace, Epistles)",
    "Dripping water hollows out a stone.\n\n(Ovid, Letters from the Black Sea)",
    "The impediment to action advances action. What stands in the way becomes the way.\n\n"
    "(Marcus Aurelius, Meditations)",
    "If you wish to make progress, then be content to appear senseless and foolish in "
    "externals.\n\n(Epictetus, Enchiridion)",
    "If I have seen further it is by standing on the shoulders of giants.\n\n(Isaac Newton, "
    "letter to Robert Hooke)",
    "There is no royal road to geometry.\n\n(Euclid to King Ptolemy, as told by Proclus)",
    "Life is short, and the art long.\n\n(Hippocrates, Aphorisms)",
    "Reading furnishes the mind only with materials of knowledge; it is thinking makes what we "
    "read ours.\n\n(John Locke, Of the Conduct of the Understanding)",
    "The mind does not require filling like a bottle, but rather, like wood, it only requires "
    "kindling.\n\n(Plutarch, On Listening to Lectures)",
    "Goals are dreams with deadlines.\n\n(seen on a sign)",
    "In the fields of observation chance favours only the prepared mind.\n\n(Louis Pasteur)",
    "Go to the ant, thou sluggard; consider her ways, and be wise.\n\n(Proverbs 6:6)",
    "They can because they think they can.\n\n(Virgil, Aeneid)",
    "Ever tried. Ever failed. No matter. Try again. Fail again. Fail better.\n\n(Samuel "
    "Beckett, Worstward Ho)",
    "The heights by great men reached and kept were not attained by sudden flight, but they, "
    "while their companions slept, were toiling upward in the night.\n\n(Henry Wadsworth "
    "Longfellow, The Ladder of Saint Augustine)",
    "The more that you read, the more things you will know. The more that you learn, the more "
    "places you'll go.\n\n(Dr. Seuss, I Can Read With My Eyes Shut!)",
    "What I cannot create, I do not understand.\n\n(Richard Feynman)",
    "Sapere aude! Have courage to use your own understanding!\n\n(Immanuel Kant, What is "
    "Enlightenment?)",
};

// The C runtime's rand(): a linear congruential generator whose state is the seed.
class CRuntimeRandom {
public:
    // The seed is the whole starting state, so two generators with equal seeds give equal
    // sequences.
    explicit CRuntimeRandom(std::uint32_t seed) : m_state(seed) {}
    int Next() {
        m_state = m_state * 214013u + 2531011u;  // modulo 2^32 by unsigned wrap-around
        // The result is bits 16 to 30 of the new state, in 0..32767. For seed 0 the state becomes
        // 2531011, and 2531011 >> 16 is 38.
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    // Unsigned, so the multiply and add wrap modulo 2^32 without undefined behaviour.
    std::uint32_t m_state;
};

}  // namespace

// The span's size is the array's element count, so it follows the table when entries are added or
// removed.
std::span<const char* const> QuoteTable() {
    return kQuotes;
}

// A fresh generator per call makes the result depend only on seed and count.
int PickQuoteIndex(std::uint32_t seed, int count) {
    CRuntimeRandom random(seed);
    int r = 0;
    // Each pass draws one value. A draw of 1001..32767 is folded by integer division into 1..40,
    // because 1001 / 800 is 1 and 32767 / 800 is 40. A draw of 1000 or less is kept as it is.
    do {
        r = random.Next();
        if (r > 1000) {
            r /= 800;
        }
    } while (r > count - 1);
    return r;
}

void ShowQuote() {
    const std::span<const char* const> quotes = QuoteTable();
    // The clock's local seconds become the seed, so quotes shown within the same second are the
    // same quote.
    const auto seed = static_cast<std::uint32_t>(LocalSecond(Svc().clock->Now()));
    const int index = PickQuoteIndex(seed, static_cast<int>(quotes.size()));
    // The index is below quotes.size() because PickQuoteIndex only returns values up to count - 1.
    Svc().dialogs->Tell(quotes[static_cast<std::size_t>(index)]);
}

}  // namespace ovelle
