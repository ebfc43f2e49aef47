// Writes to standard output the table the memory tests check our scheduler against: 1,000
// seeded random review histories answered by ts-fsrs with fuzz and same-day steps off, one row
// per answer with the memory state after it and the interval of each of the four ratings.
// Run it with the locked package (npm ci); the same seed always gives the same table.
import { createEmptyCard, fsrs, FSRSVersion } from 'ts-fsrs';

const HISTORIES = 1000;
const SEED = 20260413;
const DAY_MS = 24 * 60 * 60 * 1000;
const START = Date.UTC(2000, 0, 1, 12, 0, 0);

// mulberry32: small, seeded and the same on every machine.
function random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function whole(rand, low, high) {
    return low + Math.floor(rand() * (high - low + 1));
}

function pick(rand, weighted) {
    let x = rand() * weighted.reduce((sum, [w]) => sum + w, 0);
    for (const [w, value] of weighted) {
        if (x < w) return value;
        x -= w;
    }
    return weighted[weighted.length - 1][1];
}

// Most learners answer on time; some come back the same day, early, late, or after years.
function elapsedAfter(rand, scheduled) {
    switch (pick(rand, [[12, 'same'], [45, 'due'], [13, 'early'], [15, 'late'], [10, 'long'],
                        [5, 'very long']])) {
        case 'same': return 0;
        case 'due': return scheduled;
        case 'early': return Math.floor(scheduled * (0.1 + 0.85 * rand()));
        case 'late': return scheduled + whole(rand, 1, 3 * scheduled + 30);
        case 'long': return whole(rand, 100, 5000);
        default: return whole(rand, 10000, 120000);
    }
}

const retentions = [[60, 0.9], [8, 0.7], [8, 0.8], [8, 0.85], [8, 0.95], [8, 0.97]];
// A few learners always answer the same way: all Easy on time reaches the longest intervals,
// all Again the shortest.
const habits = [[88, 'mixed'], [6, 'easy'], [6, 'again']];
const mixedRatings = [[14, 1], [14, 2], [52, 3], [20, 4]];

const rows = [];
rows.push(`# ${FSRSVersion}, enable_fuzz false, enable_short_term false, ${HISTORIES} histories, seed ${SEED}`);
rows.push('history,answer,retention,elapsed,rating,stability,difficulty,interval,again,hard,good,easy');
for (let history = 0; history < HISTORIES; ++history) {
    const rand = random(SEED + history);
    const retention = pick(rand, retentions);
    const habit = pick(rand, habits);
    const scheduler = fsrs({ request_retention: retention, enable_fuzz: false, enable_short_term: false });
    const answers = whole(rand, 1, 24);
    let card = createEmptyCard(new Date(START));
    let now = START;
    let scheduled = 0;
    for (let answer = 0; answer < answers; ++answer) {
        let elapsed = 0;
        if (answer > 0) {
            elapsed = habit === 'mixed' ? elapsedAfter(rand, scheduled) : scheduled;
            now += elapsed * DAY_MS;
        }
        const rating = habit === 'easy' ? 4 : habit === 'again' ? 1 : pick(rand, mixedRatings);
        const preview = scheduler.repeat(card, new Date(now));
        const chosen = preview[rating];
        if (answer > 0 && chosen.log.elapsed_days !== elapsed) {
            throw new Error(`history ${history}: ts-fsrs counted ${chosen.log.elapsed_days} days, not ${elapsed}`);
        }
        card = chosen.card;
        scheduled = card.scheduled_days;
        const intervals = [1, 2, 3, 4].map((r) => preview[r].card.scheduled_days);
        rows.push([history, answer, retention, elapsed, rating, card.stability, card.difficulty,
                   scheduled, ...intervals].map(String).join(','));
    }
}
process.stdout.write(rows.join('\n') + '\n');
