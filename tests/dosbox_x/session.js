// node session.js PACKAGE SESSION SECONDS: one DOSBox-X session, headless
// in this process, from the npm package `emulators` (its directory
// PACKAGE). SESSION/dosbox.conf is the configuration; every file and
// directory below SESSION is handed in at its path, with its time and, for a
// file without its owner's write bit, read-only. The autoexec waits for the
// file GO.$$$ on drive Y: (the session's Y directory), which comes once
// everything is laid out, and runs until the line "BATKIT-SESSION-END"
// comes out, the emulator fails, or SECONDS have passed. Then
// SESSION/result.json holds the outcome and every file and directory the
// emulator's drive holds afterwards (DOSBox-X's own .jsdos/ left out):
//   { "ended": true|false, "failure": text or null,
//     "files": { path: base64 contents }, "directories": [ path, ... ] }
// With BATKIT_DOSBOX_X_TRACE set, what DOS writes to the console and to
// standard output goes to standard error as well.
"use strict";
const fs = require("fs");
const path = require("path");

const [packageDirectory, session] = process.argv.slice(2, 4).map((argument) => path.resolve(argument));
const seconds = Number(process.argv[4]);
require(path.join(packageDirectory, "dist", "emulators.js"));
const emulators = global.emulators;
emulators.pathPrefix = path.join(packageDirectory, "dist") + "/";

const END_LINE = "BATKIT-SESSION-END";
const GO_FILE = "Y/GO.$$$";
const OWN_FILES = new Set(["dosbox.conf", "result.json"]);
// Where the package's file system holds the files handed in.
const HOME = "/home/web_user/";

function entriesBelow(directory, prefix = "") {
    const found = [];
    for (const entry of fs.readdirSync(directory, { withFileTypes: true })) {
        const relative = prefix + entry.name;
        const full = path.join(directory, entry.name);
        if (entry.isDirectory()) {
            found.push({ path: relative, directory: true, stat: fs.statSync(full) });
            found.push(...entriesBelow(full, relative + "/"));
        } else if (entry.isFile() && !(prefix === "" && OWN_FILES.has(entry.name))) {
            found.push({ path: relative, directory: false, stat: fs.statSync(full) });
        }
    }
    return found;
}

// The package takes a file's contents by their ArrayBuffer, whole: a copy
// each, since a small file's Buffer is only a slice of Node's shared pool.
function initialFiles(entries) {
    return entries.filter((entry) => !entry.directory).map((entry) => ({
        path: entry.path,
        contents: new Uint8Array(fs.readFileSync(path.join(session, entry.path))),
    }));
}

// Times, read-only files and empty directories, which the package cannot
// hand in, are set on its file system (the Emscripten FS of the module).
function layOut(FS, entries) {
    for (const entry of entries) {
        const target = HOME + entry.path;
        if (entry.directory && !FS.analyzePath(target).exists) FS.mkdirTree(target);
    }
    for (const entry of entries.slice().reverse()) {
        const target = HOME + entry.path;
        FS.utime(target, entry.stat.mtimeMs, entry.stat.mtimeMs);
        if (!entry.directory && !(entry.stat.mode & 0o200)) FS.chmod(target, 0o444);
    }
    FS.writeFile(HOME + GO_FILE, new Uint8Array());
}

function collect(FS, relative, result) {
    for (const name of FS.readdir(HOME + relative)) {
        const child = relative + name;
        if (name === "." || name === ".." || child === ".jsdos" || child === GO_FILE) continue;
        if (FS.isDir(FS.stat(HOME + child).mode)) {
            result.directories.push(child);
            collect(FS, child + "/", result);
        } else {
            result.files[child] = Buffer.from(FS.readFile(HOME + child)).toString("base64");
        }
    }
}

async function main() {
    const entries = entriesBelow(session);
    const ci = await emulators.dosboxXNode([
        { dosboxConf: fs.readFileSync(path.join(session, "dosbox.conf"), "utf8"), jsdosConf: { version: "8" } },
        ...initialFiles(entries),
    ]);
    const module = ci.transport.module;
    const finish = (ended, failure) => {
        const result = { ended, failure, files: {}, directories: [] };
        collect(module.FS, "", result);
        fs.writeFileSync(path.join(session, "result.json"), JSON.stringify(result));
        process.exit(0);
    };
    process.on("uncaughtException", (error) => finish(false, String(error.message || error)));
    ci.events().onStdout((text) => {
        if (process.env.BATKIT_DOSBOX_X_TRACE) process.stderr.write(text);
        if (text.includes(END_LINE)) finish(true, null);
    });
    layOut(module.FS, entries);
    // The emulator gives its time slices back by unwinding and rewinding its
    // stack (Asyncify) when it sleeps; a program that writes to standard
    // output redirected to a file then now and then brings it down as it
    // ends (a null function pointer in DOS_CloseFile, from DOS_Terminate).
    // Waking it at once keeps it from unwinding at all; from here on the
    // session runs to its end without this process's event loop, which is
    // why the time limit is checked here too.
    const deadline = Date.now() + seconds * 1000;
    module.sync_sleep = (wakeUp) => {
        if (Date.now() > deadline) finish(false, `still running after ${seconds} s`);
        wakeUp();
    };
}

main().catch((error) => {
    process.stderr.write(`session.js: ${error.stack || error}\n`);
    process.exit(2);
});
