// Runs the Khronos glTF validator on each file named after the validator's folder:
//   node validate-gltf.js VALIDATOR_FOLDER FILE...
// Prints one line per file (errors, warnings and every message that is not mere information) and
// exits 1 when any file has an error or a warning.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require(process.argv[2]);

async function validate(file) {
    const folder = path.dirname(file);
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        maxIssues: 100,
        externalResourceFunction: (uri) =>
            Promise.resolve(new Uint8Array(fs.readFileSync(path.join(folder, decodeURIComponent(uri))))),
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
    for (const message of issues.messages)
        if (message.severity < 2)
            console.log(`  ${message.code} ${message.pointer || ''}: ${message.message}`);
    return issues.numErrors + issues.numWarnings;
}

(async () => {
    let problems = 0;
    for (const file of process.argv.slice(3))
        problems += await validate(file);
    process.exit(problems > 0 ? 1 : 0);
})().catch((error) => {
    console.log(`validator failed: ${error}`);
    process.exit(2);
});
