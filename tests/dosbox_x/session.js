// node dosbox_x_session.js PACKAGE SESSION SECONDS: one DOSBox-X session,
// headless in this process, from the npm package `emulators` (its directory
// PACKAGE). Every file below the directory SESSION is handed in at its
// path, SESSION/dosbox.conf is the configuration, and its autoexec runs
// until the line "BATKIT-SESSION-END" comes out, the emulator fails, or
// SECONDS have passed. Then SESSION/result.json holds the outcome and every
// file the emulator's drive holds afterwards:
//   { "ended": true|false, "failure": text or null,
//     "files": { path: base64 contents }, "directories": [ path, ... ] }
// DOSBox-X's own files (.jsdos/) are left out.
"use strict";
const fs = require("fs");
const path = require("path");

const [packageDirectory, session, seconds] = process.argv.slice(2);
require(path.join(packageDirectory, "dist", "emulators.js"));
const emulators = global.emulators;
emulators.pathPrefix = path.join(packageDirectory, "dist") + "/";

const END_LINE = "BATKIT-SESSION-END";
const OWN_FILES = new Set(["dosbox.conf", "result.json"]);

function filesBelow(directory, prefix = "") {
    const found = [];
    for (const entry of fs.readdirSync(directory, { withFileTypes: true })) {
        const relative = prefix + entry.name;
        if (entry.isDirectory()) {
            found.push(...filesBelow(path.join(directory, entry.name), relative + "/"));
        } else if (entry.isFile() && !(prefix === "" && OWN_FILES.has(entry.name))) {
            found.push({ path: relative, contents: fs.readFileSync(path.join(directory, entry.name)) });
        }
    }
    return found;
}

async function collect(ci, node, prefix, result) {
    for (const child of node.nodes || []) {
        const relative = prefix + child.name;
        if (prefix === "" && child.name === ".jsdos") continue;
        if (child.nodes === null) {
            result.files[relative] = Buffer.from(await ci.fsReadFile(relative)).toString("base64");
        } else {
            result.directories.push(relative);
            await collect(ci, child, relative + "/", result);
        }
    }
}

async function main() {
    const result = { ended: false, failure: null, files: {}, directories: [] };
    let settle;
    const outcome = new Promise((resolve) => { settle = resolve; });
    // A fault inside the emulator surfaces as an uncaught error of this
    // process; its file system, kept on the JavaScript side, can still be read.
    process.on("uncaughtException", (error) => { result.failure = String(error.message || error); settle(); });
    const timer = setTimeout(() => { result.failure = `still running after ${seconds} s`; settle(); },
                             Number(seconds) * 1000);
    const ci = await emulators.dosboxXNode([
        { dosboxConf: fs.readFileSync(path.join(session, "dosbox.conf"), "utf8"), jsdosConf: { version: "8" } },
        ...filesBelow(session),
    ]);
    ci.events().onStdout((text) => {
        if (text.includes(END_LINE)) {
            result.ended = true;
            settle();
        }
    });
    await outcome;
    clearTimeout(timer);
    await collect(ci, await ci.fsTree(), "", result);
    fs.writeFileSync(path.join(session, "result.json"), JSON.stringify(result));
    // After a fault the emulator cannot be asked to stop: the process ends it.
    process.exit(0);
}

main().catch((error) => {
    process.stderr.write(`dosbox_x_session: ${error.stack || error}\n`);
    process.exit(2);
});
