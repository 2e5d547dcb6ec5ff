#!/usr/bin/env node
// Runs the Khronos glTF validator on one ".gltf" or ".glb" file, reading the
// files it refers to (buffers, images) from beside it. Prints the summary and
// every message of severity error or warning; exits 1 when the validator
// reports an error or the file cannot be read, 2 on wrong usage.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const validator = require('gltf-validator');

const file = process.argv[2];
if (!file) {
  console.error('usage: validate.mjs <file.gltf|file.glb>');
  process.exit(2);
}

try {
  const bytes = new Uint8Array(await readFile(file));
  const folder = path.dirname(path.resolve(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) => {
      const local = path.resolve(folder, decodeURIComponent(uri));
      if (path.dirname(local) !== folder)
        return Promise.reject(new Error(`refused resource outside the folder: ${uri}`));
      return readFile(local).then((data) => new Uint8Array(data));
    },
  });
  const issues = report.issues;
  for (const message of issues.messages)
    if (message.severity <= 1)
      console.log(`${message.severity === 0 ? 'ERROR' : 'WARNING'} ${message.code} ${message.pointer ?? ''} ${message.message}`);
  console.log(`errors=${issues.numErrors} warnings=${issues.numWarnings} infos=${issues.numInfos}`);
  process.exit(issues.numErrors > 0 ? 1 : 0);
} catch (error) {
  console.error(`validation failed: ${error.message ?? error}`);
  process.exit(1);
}
