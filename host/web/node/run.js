#!/usr/bin/env node
'use strict';
// Runs the WebAssembly build of hopla under node, with the desktop program's command line:
//
//   node host/web/node/run.js build/web/hopla.js --headless --frames 300 --report out.json
//
// The module reads and writes the host's files: the working directory and the folders of the
// paths named on the command line are mounted into its file system at the same places, so
// relative and absolute paths mean what they mean to the desktop program. Unless the command
// line names a time server, a service of this process answers the time from the game's own
// wall clock, as the desktop session's local service does. The exit status is the program's.

const fs = require('fs');
const path = require('path');
const { startTimeService } = require('./time-service.js');

/** Options whose value is a path the program may open (the content names among them are
 *  mounted only when they exist on the host). */
const PATH_OPTIONS = ['--report', '--screenshot', '--screenshot-dir', '--data-dir', '--res-dir', '--input',
    '--level', '--layout', '--anim'];

function optionValues(args) {
    const values = [];
    for (let i = 0; i < args.length; ++i) {
        const arg = args[i];
        for (const name of PATH_OPTIONS) {
            if (arg === name && i + 1 < args.length) values.push(args[i + 1]);
            else if (arg.startsWith(name + '=')) values.push(arg.slice(name.length + 1));
        }
    }
    return values;
}

/** The nearest folder at or above p that exists on the host ("/" when none). */
function existingFolder(p) {
    let dir = path.resolve(p);
    try {
        if (!fs.statSync(dir).isDirectory()) dir = path.dirname(dir);
    } catch (e) {
        dir = path.dirname(dir);
    }
    while (dir !== '/' && !fs.existsSync(dir)) dir = path.dirname(dir);
    return dir;
}

/** The host folders to mount: the working directory and each named path's folder, none inside
 *  another and never the root (which would hide the module's content). */
function foldersToMount(args) {
    const wanted = [process.cwd(), ...optionValues(args).map(existingFolder)].filter((d) => d !== '/');
    const unique = [...new Set(wanted)].sort((a, b) => a.length - b.length);
    const chosen = [];
    for (const dir of unique)
        if (!chosen.some((outer) => dir === outer || dir.startsWith(outer + '/'))) chosen.push(dir);
    return chosen;
}

async function main() {
    const [script, ...args] = process.argv.slice(2);
    if (!script) {
        process.stderr.write('usage: run.js HOPLA_JS [hopla options...]\n');
        process.exit(2);
    }
    const createHopla = require(path.resolve(script));
    const builtDir = path.dirname(path.resolve(script));
    const read = (name) => {
        const bytes = fs.readFileSync(path.join(builtDir, path.basename(name)));
        return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    };
    let instance = null;
    const ownsTime = !args.some((a) => a === '--time-server' || a.startsWith('--time-server='));
    const service = ownsTime
        ? await startTimeService({
            seconds: () => (instance ? instance._hopla_web_wall_clock() : Date.now() / 1000),
            path: () => (instance ? instance.hoplaTimePath || '' : ''),
        })
        : null;
    const folders = foldersToMount(args);
    await createHopla({
        arguments: args,
        // The module's loaders expect a browser's requests; node hands them the files.
        wasmBinary: new Uint8Array(read(path.basename(script, '.js') + '.wasm')),
        getPreloadedPackage: (name) => read(name),
        hoplaTimeOrigin: service ? service.origin : undefined,
        preRun: [(module) => {
            instance = module;
            const FS = module.FS;
            for (const dir of folders) {
                FS.mkdirTree(dir);
                FS.mount(FS.filesystems.NODEFS, { root: dir }, dir);
            }
            if (folders.includes(process.cwd())) FS.chdir(process.cwd());
        }],
        print: (line) => process.stdout.write(line + '\n'),
        printErr: (line) => process.stderr.write(line + '\n'),
        onExit: (code) => {
            if (service) service.close();
            process.exitCode = code;
        },
    });
}

main().catch((error) => {
    process.stderr.write('run.js: ' + (error && error.stack ? error.stack : error) + '\n');
    process.exit(1);
});
