// The binding against terzine-sim: the same numbers through the session's
// class must give exactly the figures of the command line's run.
//   node --test web/test/binding.test.mjs   (after scripts/web.sh build)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const engineDir = join(root, 'build-web/web');
const simScript = join(root, 'build-web/cli/terzine-sim.js');

// Emscripten 3.1.6's ES6 output reaches node's modules through the CommonJS
// names, which an ES module lacks, and cannot read its .wasm by URL.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = engineDir;
const { default: createTerzineEngine } = await import(join(engineDir, 'terzine-engine.js'));
const engine = await createTerzineEngine({
    wasmBinary: readFileSync(join(engineDir, 'terzine-engine.wasm')),
});

const scratch = mkdtempSync(join(tmpdir(), 'terzine-binding-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

const kFigureKeys = ['spins', 'balance', 'max_balance', 'min_balance', 'max_stake', 'attacks'];
// Stops far away, so that neither the session nor the run ends a game early.
const kFarStops = { stop_win: 1000000, stop_loss: 1000000, base_stake: 1, stake_cap: 64, risk: 5 };
const kTightRisk = { ...kFarStops, base_stake: 2, stake_cap: 100, risk: 8 };

// A fixed pseudo-random wheel: the same numbers on every run.
function wheelNumbers(count, seed) {
    let state = seed >>> 0;
    const numbers = [];
    for (let i = 0; i < count; ++i) {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        numbers.push(state % 37);
    }
    return numbers;
}

const lfList = (numbers) => numbers.map((n) => `${n}\n`).join('');

function newGame(settings) {
    const game = new engine.Game();
    game.start(settings.stop_win, settings.stop_loss, settings.base_stake, settings.stake_cap,
               settings.risk);
    return game;
}

function figuresOf(game) {
    const figures = game.figures();
    return Object.fromEntries(kFigureKeys.map((key) => [key, figures[key]]));
}

let simFiles = 0;
function simFigures(numbers, settings, args) {
    const file = join(scratch, `spins-${++simFiles}.txt`);
    writeFileSync(file, lfList(numbers));
    const settingArgs = [
        '--stop-win', settings.stop_win, '--stop-loss', settings.stop_loss,
        '--base-stake', settings.base_stake, '--stake-cap', settings.stake_cap,
        '--risk', settings.risk,
    ].map(String);
    const out = execFileSync('node', [simScript, '--spins', file, ...settingArgs, ...args, '--json'],
                             { encoding: 'utf8' });
    const run = JSON.parse(out);
    return Object.fromEntries(kFigureKeys.map((key) => [key, run[key]]));
}

// Draws until the list is read out: one per line, and one more that meets
// its end.
function playListToEnd(game, lines) {
    for (let i = 0; i <= lines && game.isReadingSpins(); ++i) game.autoSpin();
    assert.equal(game.isReadingSpins(), false);
}

const manualCases = [
    { name: 'a short sequence', numbers: [1, 5, 17, 0, 36, 22, 3, 3, 14, 29], settings: kFarStops },
    { name: '200 pseudo-random numbers', numbers: wheelNumbers(200, 11), settings: kFarStops },
    { name: '200 others, a higher risk', numbers: wheelNumbers(200, 97), settings: kTightRisk },
];

// Shared memory would need a cross-origin isolated page and a threaded build.
test('the module runs on unshared memory', () => {
    assert.equal(engine.HEAP8.buffer instanceof SharedArrayBuffer, false);
});

test('manual spins give the figures of terzine-sim --method manual', async (t) => {
    for (const { name, numbers, settings } of manualCases) {
        await t.test(name, () => {
            const game = newGame(settings);
            for (const number of numbers) game.manualSpin(number);
            assert.deepEqual(figuresOf(game),
                             simFigures(numbers, settings, ['--method', 'manual', '--ignore-stops']));
            assert.deepEqual(game.spins().map((spin) => spin.number), [...numbers].reverse());
            game.delete();
        });
    }
});

const importCases = [
    { name: 'seed 7, 200 numbers', seed: 7, numbers: wheelNumbers(200, 5), settings: kFarStops },
    { name: 'seed 4242, 300 numbers', seed: 4242, numbers: wheelNumbers(300, 23), settings: kTightRisk },
];

test('an imported spin list played automatically gives terzine-sim --seed', async (t) => {
    for (const { name, seed, numbers, settings } of importCases) {
        await t.test(name, () => {
            const game = newGame(settings);
            game.setSeed(seed);
            assert.equal(game.importSpins(lfList(numbers)), true);
            playListToEnd(game, numbers.length);
            assert.deepEqual(figuresOf(game), simFigures(numbers, settings, ['--seed', String(seed)]));
            game.delete();
        });
    }
});

test('undo restores the game as it stood before each spin', () => {
    const game = newGame(kTightRisk);
    const before = [];
    for (const number of wheelNumbers(120, 3)) {
        before.push({ figures: game.figures(), next: game.nextSpin(), spins: game.spins() });
        game.manualSpin(number);
    }
    while (before.length > 0) {
        assert.equal(game.undo(), true);
        const expected = before.pop();
        assert.deepEqual({ figures: game.figures(), next: game.nextSpin(), spins: game.spins() },
                         expected, `after undoing back to spin ${before.length}`);
    }
    assert.equal(game.undo(), false);
    game.delete();
});

test('the save text is the desktop spin list, which reads back as the same game', () => {
    const numbers = [0, 1, 2, 36, 35];
    const game = newGame(kFarStops);
    for (const number of numbers) game.manualSpin(number);
    const blanks = (count) => ' '.repeat(count);
    assert.equal(game.saveText(),
                 `${blanks(8)}0\r\n1\r\n${blanks(15)}2\r\n36\r\n${blanks(15)}35\r\n`);

    const reread = newGame(kFarStops);
    assert.equal(reread.importSpins(new TextEncoder().encode(game.saveText())), true);
    playListToEnd(reread, numbers.length);
    assert.deepEqual(reread.spins().map((spin) => spin.number), [...numbers].reverse());
    game.delete();
    reread.delete();
});

test('the end of a game is queued for the caller, once', () => {
    const game = newGame({ ...kFarStops, stop_win: 1 });
    const messages = [];
    for (const number of wheelNumbers(500, 8)) {
        game.manualSpin(number);
        messages.push(...game.drainMessages());
        if (messages.some((message) => message.kind === 'message')) break;
    }
    const end = messages.find((message) => message.kind === 'message');
    assert.ok(end && end.text.length > 0, 'a won game shows its message');
    assert.ok(game.figures().balance >= 1);
    assert.deepEqual(game.drainMessages(), []);
    game.delete();
});

test('a setting changes by its report key, and only that one', () => {
    const changes = { stop_win: 77, stop_loss: 555, base_stake: 3, stake_cap: 90, risk: 2 };
    for (const [key, value] of Object.entries(changes)) {
        const game = newGame(kFarStops);
        assert.equal(game.changeSetting(key, value), true);
        assert.deepEqual(game.settings(), { ...kFarStops, [key]: value });
        game.delete();
    }
    const game = newGame(kFarStops);
    assert.equal(game.changeSetting('no_such_setting', 1), false);
    assert.deepEqual(game.settings(), kFarStops);
    game.delete();
});

const importEndCases = [
    { name: 'CR LF lines', bytes: '30\r\n31\r\n', numbers: [31, 30], kinds: ['stop', 'alert'] },
    { name: 'no line holds a spin', bytes: 'x\ny\n', numbers: [], kinds: ['stop', 'no-spins'] },
];

test('an import replaces the list being read, and its end is queued', async (t) => {
    for (const { name, bytes, numbers, kinds } of importEndCases) {
        await t.test(name, () => {
            const game = newGame(kFarStops);
            game.importSpins('1\n2\n3\n4\n');
            game.autoSpin();
            assert.equal(game.importSpins(bytes), true);
            playListToEnd(game, 2);
            assert.deepEqual(game.spins().map((spin) => spin.number), numbers);
            assert.deepEqual(game.drainMessages().map((message) => message.kind), kinds);
            game.delete();
        });
    }
});
