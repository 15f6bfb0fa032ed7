// Runs the WebAssembly digest program under node: `node run-wasm.js module.wasm` prints the
// digest lines; `node run-wasm.js module.wasm --time W H ROUNDS` the frame times.
"use strict";
const fs = require("fs");

async function main() {
  const [file, mode, ...rest] = process.argv.slice(2);
  const chunks = [];
  let memory = null;
  const env = {
    write(ptr, length) {
      chunks.push(Buffer.from(new Uint8Array(memory.buffer, ptr, length)));
    },
    now() {
      // Processor time, as the native program measures, so that other work on a shared machine
      // does not count.
      const used = process.cpuUsage();
      return (used.user + used.system) / 1000;
    },
  };
  const { instance } = await WebAssembly.instantiate(fs.readFileSync(file), { env });
  memory = instance.exports.memory;
  let status = 0;
  if (mode === "--time") {
    const [w, h, rounds] = rest.map(Number);
    instance.exports.timeEffects(w, h, rounds);
  } else {
    status = instance.exports.runDigests() === 0 ? 0 : 1;
  }
  process.stdout.write(Buffer.concat(chunks));
  process.exitCode = status;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
