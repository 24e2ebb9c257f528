#!/usr/bin/env node
'use strict';
// The web build's check (scripts/web --test): the WebAssembly module and the desktop program
// play the same scripted run headless, with the same seed, clock and input, and:
//   - their run reports are equal apart from the timings (the run's world tick too) and the
//     memory figure;
//   - their analytics lines (frame, wall time, method, arguments) are equal;
//   - their last frames are the same picture up to blending rounding: the desktop's SDL blends
//     with SIMD code that rounds differently from the portable C the web build runs, so a
//     channel may differ by a few levels, never more.
// A second, shorter run then starts on the record the first one left (the record store, SQLite
// on the module's file system, must keep and give back the same values). Both ask the time of
// a slow server of this check's (each answer waits TIME_DELAY_MS): a
// headless run's frames stand still while a request is out, so the frame on which the game
// hears the time, and all that follows from it, must be the same however long the server takes.
// The run is short (a first start through the entry screen, the comic and the guide into the
// first level, then about 80 frames of climbing with tilts, a tap and keys), so the check
// stays cheap; the first round's report must show the climb (a height above 0).
//
//   node host/web/node/check.js --web build/web/hopla.js --desktop build/test/hopla [--keep DIR]

const childProcess = require('child_process');
const http = require('http');
const zlib = require('zlib');
const fs = require('fs');
const os = require('os');
const path = require('path');

/** Keys of the report that measure the machine rather than the game. */
const MACHINE_KEYS = new Set(['update_ms', 'draw_ms', 'peak_rss_kb']);
/** How long the check's time server takes to answer, and what it answers (the --clock time). */
const TIME_DELAY_MS = 2500;
const CLOCK = '2024-05-01T09:30';
const CLOCK_SECONDS = 1714555800;
/** The largest difference of one colour channel that blending rounding explains: a level or
 *  two for each translucent layer over another (the deepest stacks of the climb, clouds over the
 *  sprint's trail over the sky, reach 5). A thing drawn one pixel off differs by far more along
 *  its edges. */
const BLEND_TOLERANCE = 8;

/** The pixels of an 8-bit RGBA PNG without interlacing (what the program writes):
 *  { width, height, rgba }. */
function decodePng(bytes) {
    if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
    let width = 0, height = 0;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const size = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + size);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[9] !== 6 || body[12] !== 0) throw new Error('not 8-bit RGBA without interlacing');
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + size;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * 4;
    const rgba = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = y * stride;
        for (let x = 0; x < stride; ++x) {
            const a = x >= 4 ? rgba[out + x - 4] : 0;
            const b = y > 0 ? rgba[out - stride + x] : 0;
            const c = x >= 4 && y > 0 ? rgba[out - stride + x - 4] : 0;
            let p = 0;
            if (filter === 1) p = a;
            else if (filter === 2) p = b;
            else if (filter === 3) p = (a + b) >> 1;
            else if (filter === 4) {
                const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            rgba[out + x] = (line[x] + p) & 255;
        }
    }
    return { width, height, rgba };
}

/** How two pictures differ: { sameSize, pixels (how many differ), largest (channel difference) }. */
function comparePictures(first, second) {
    if (first.width !== second.width || first.height !== second.height) return { sameSize: false };
    let pixels = 0, largest = 0;
    for (let i = 0; i < first.rgba.length; i += 4) {
        let differs = false;
        for (let k = 0; k < 4; ++k) {
            const d = Math.abs(first.rgba[i + k] - second.rgba[i + k]);
            if (d > 0) differs = true;
            if (d > largest) largest = d;
        }
        if (differs) ++pixels;
    }
    return { sameSize: true, pixels, largest };
}

function parseArgs(argv) {
    const out = { frames: 300, seed: 7 };
    for (let i = 0; i < argv.length; ++i) {
        const take = () => {
            if (i + 1 >= argv.length) throw new Error(argv[i] + ' needs a value');
            return argv[++i];
        };
        switch (argv[i]) {
            case '--web': out.web = take(); break;
            case '--desktop': out.desktop = take(); break;
            case '--keep': out.keep = take(); break;
            case '--frames': out.frames = Number(take()); break;
            case '--seed': out.seed = Number(take()); break;
            default: throw new Error('unknown option ' + argv[i]);
        }
    }
    if (!out.web || !out.desktop) throw new Error('usage: check.js --web HOPLA_JS --desktop HOPLA');
    return out;
}

/** The differences between two JSON values, as "path: a != b" lines. */
function differences(a, b, where = '') {
    if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null))
        return [where + ': ' + JSON.stringify(a) + ' != ' + JSON.stringify(b)];
    if (a === null || typeof a !== 'object')
        return Object.is(a, b) ? [] : [where + ': ' + JSON.stringify(a) + ' != ' + JSON.stringify(b)];
    const keys = [...new Set([...Object.keys(a), ...Object.keys(b)])].sort();
    return keys.flatMap((k) => differences(a[k], b[k], where ? where + '.' + k : k));
}

// The same figures inside the run's own section (the world tick's timings).
const RUN_MACHINE_KEYS = new Set(['tick_ms']);

function withoutMachineFigures(report) {
    const copy = { ...report };
    for (const key of MACHINE_KEYS) delete copy[key];
    if (copy.run && typeof copy.run === 'object') {
        copy.run = { ...copy.run };
        for (const key of RUN_MACHINE_KEYS) delete copy.run[key];
    }
    return copy;
}

function run(label, command, args, env) {
    const started = Date.now();
    return new Promise((resolve, reject) => {
        const child = childProcess.spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
        let out = '';
        child.stdout.on('data', (d) => { out += d; });
        child.stderr.on('data', (d) => { out += d; });
        child.on('error', (e) => reject(new Error(label + ' did not start: ' + e.message)));
        child.on('close', (status) => {
            if (status !== 0) reject(new Error(label + ' exited with status ' + status + ':\n' + out));
            else resolve({ seconds: ((Date.now() - started) / 1000).toFixed(1), output: out });
        });
    });
}

/** The slow time server: answers GET /time with CLOCK_SECONDS after TIME_DELAY_MS. */
function startSlowTimeServer() {
    const asked = [];
    const server = http.createServer((request, response) => {
        asked.push(request.url);
        setTimeout(() => {
            response.writeHead(request.url === '/time' ? 200 : 404, { 'Content-Type': 'text/plain' });
            response.end(request.url === '/time' ? CLOCK_SECONDS + '\n' : 'not found\n');
        }, TIME_DELAY_MS);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
        url: 'http://127.0.0.1:' + server.address().port + '/time',
        asked,
        close: () => server.close(),
    })));
}

/** The rounds: a first start with input, then a start on the record the first one left. */
const ROUNDS = [
    { name: 'first', frames: 300, input: true },
    { name: 'again', frames: 120, input: false },
];

async function main() {
    const opt = parseArgs(process.argv.slice(2));
    const work = opt.keep ? path.resolve(opt.keep) : fs.mkdtempSync(path.join(os.tmpdir(), 'hopla-web-check-'));
    fs.mkdirSync(work, { recursive: true });
    const input = path.join(__dirname, 'check-input.txt');
    // The same local time on both sides, whatever the machine's zone.
    const env = { ...process.env, TZ: 'UTC' };
    const timeServer = await startSlowTimeServer();
    const sides = {
        desktop: { command: path.resolve(opt.desktop), prefix: [] },
        web: { command: process.execPath, prefix: [path.join(__dirname, 'run.js'), path.resolve(opt.web)] },
    };
    for (const name of Object.keys(sides)) fs.rmSync(path.join(work, name), { recursive: true, force: true });
    let failed = 0;
    let passed = 0;
    const verdict = (ok, good, bad) => {
        if (ok) ++passed;
        else ++failed;
        process.stdout.write('check: ' + (ok ? good : bad) + '\n');
    };

    for (const round of ROUNDS) {
        const reports = {};
        const timeRequests = {};
        const frames = round === ROUNDS[0] ? opt.frames : round.frames;
        for (const [name, side] of Object.entries(sides)) {
            const dir = path.join(work, name, round.name);
            fs.mkdirSync(dir, { recursive: true });
            const args = [...side.prefix, '--headless', '--frames', String(frames), '--seed', String(opt.seed),
                '--clock', CLOCK, '--time-server', timeServer.url, '--data-dir', path.join(work, name, 'data'),
                '--report', path.join(dir, 'report.json'), '--screenshot', path.join(dir, 'last.png')];
            if (round.input) args.push('--input', input);
            const before = timeServer.asked.length;
            const { seconds, output } = await run(name, side.command, args, env);
            timeRequests[name] = timeServer.asked.length - before;
            if (output.trim()) process.stdout.write(name + ' said:\n' + output);
            reports[name] = JSON.parse(fs.readFileSync(path.join(dir, 'report.json'), 'utf8'));
            process.stdout.write('check: ' + round.name + ' run, ' + name + ': ' + seconds + ' s, the time asked ' +
                timeRequests[name] + ' times\n');
        }
        const label = round.name + ' run: ';
        verdict(timeRequests.desktop === timeRequests.web && timeRequests.web > 0,
            label + 'both asked the time ' + timeRequests.web + ' times',
            label + 'the time requests differ (desktop ' + timeRequests.desktop + ', web ' + timeRequests.web + ')');
        const diff = differences(withoutMachineFigures(reports.desktop), withoutMachineFigures(reports.web));
        // The first round has to reach the climb, else it proves little about the game.
        const climbed = !round.input || (reports.web.run && reports.web.run.height_m > 0);
        verdict(diff.length === 0 && reports.web.frames === frames && climbed,
            label + 'the reports agree (' + reports.web.frames + ' frames, scene ' + reports.web.scene_name +
                ', run ' + JSON.stringify(reports.web.run) + ')',
            label + 'the web report differs from the desktop one:\n  ' +
                (diff.length ? diff.join('\n  ') : climbed ? 'frames ' + reports.web.frames
                    : 'equal, but the run never climbed: ' + JSON.stringify(reports.web.run)));
        const pictures = ['desktop', 'web'].map((name) =>
            decodePng(fs.readFileSync(path.join(work, name, round.name, 'last.png'))));
        const picture = comparePictures(pictures[0], pictures[1]);
        verdict(picture.sameSize && picture.largest <= BLEND_TOLERANCE,
            label + 'the last frames agree (' + picture.pixels + ' pixels differ by at most ' + picture.largest +
                ' levels)',
            label + 'the last frames differ (' +
                (picture.sameSize ? picture.pixels + ' pixels, by up to ' + picture.largest + ' levels' : 'in size') +
                '; kept in ' + work + ')');
    }
    timeServer.close();

    // Both rounds' analytics, appended to the record's folder.
    const lines = ['desktop', 'web'].map((name) => {
        const file = path.join(work, name, 'data', 'analytics.jsonl');
        return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
    });
    verdict(lines[0] === lines[1],
        'the analytics agree (' + lines[0].split('\n').filter(Boolean).length + ' lines)',
        'the analytics differ:\n--- desktop\n' + lines[0] + '--- web\n' + lines[1]);

    if (!opt.keep && failed === 0) fs.rmSync(work, { recursive: true, force: true });
    process.stdout.write('web: ' + passed + ' passed, ' + failed + ' failed\n');
    process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
    process.stdout.write('check: ' + error.message + '\nweb: 0 passed, 1 failed\n');
    process.exit(1);
});
