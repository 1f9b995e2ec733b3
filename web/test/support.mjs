// What the browser tests share: their arguments, a loopback server for the
// site, the headless host for the pictures and logs to compare with, and
// the checks' tally.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// --name value pairs.
export const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs, []));

// The loopback server ./run.sh web starts.
export function serve(directory, python = args.python || 'python3') {
  const script = fileURLToPath(new URL('../serve.py', import.meta.url));
  return new Promise((resolve, reject) => {
    const server = spawn(python, ['-u', script, '--directory', directory, '0'],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = seen.match(/127\.0\.0\.1:(\d+)/);
      if (match) resolve({ server, url: `http://127.0.0.1:${match[1]}` });
    });
    server.stderr.resume();
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}: ${seen}`)));
  });
}

// A loopback proxy in front of a server that counts what crosses it: each
// connection's request line, answer status and bytes both ways (the server
// answers one request a connection).
export function countingProxy(target) {
  const { port: targetPort } = new URL(target);
  const exchanges = [];
  const proxy = net.createServer((client) => {
    const exchange = { request: '', status: 0, bytes: 0 };
    exchanges.push(exchange);
    const server = net.connect(Number(targetPort), '127.0.0.1');
    // The server answers only its own name: the Host header is made its.
    client.on('data', (chunk) => {
      exchange.bytes += chunk.length;
      if (!exchange.request) {
        const head = chunk.toString('latin1');
        exchange.request = head.split('\r\n')[0];
        chunk = Buffer.from(head.replace(`Host: 127.0.0.1:${proxy.address().port}`, `Host: 127.0.0.1:${targetPort}`),
                            'latin1');
      }
      server.write(chunk);
    });
    server.on('data', (chunk) => {
      if (!exchange.status) exchange.status = Number(chunk.toString('latin1').split(' ')[1]);
      exchange.bytes += chunk.length;
      client.write(chunk);
    });
    client.on('end', () => server.end());
    server.on('end', () => client.end());
    client.on('error', () => server.destroy());
    server.on('error', () => client.destroy());
  });
  return new Promise((resolve) => proxy.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${proxy.address().port}`, exchanges, close: () => proxy.close() })));
}

// Runs a script on PROGRAM-headless in a fresh directory (with the given
// files: name to contents) and returns the named files it wrote.
export function headless(bin, program, script, dumps, files = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `web_${program}_`));
  try {
    fs.writeFileSync(path.join(dir, 'run.script'), script);
    for (const [name, contents] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), contents);
    const run = spawnSync(path.join(bin, `${program}-headless`), ['run.script'], { cwd: dir });
    if (run.status !== 0) throw new Error(`${program}-headless ended with ${run.status}`);
    return Object.fromEntries(dumps.map((name) => [name, fs.readFileSync(path.join(dir, name))]));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A digest of the display canvas's pixels, to see that it changed (the
// same function runs in the page: it is passed as its source).
export function digestOfCanvas() {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let hash = 2166136261;
  for (let i = 0; i < data.length; i += 4) hash = Math.imul(hash ^ data[i] ^ data[i + 1] << 8 ^ data[i + 2] << 16, 16777619);
  return `${canvas.width}x${canvas.height}:${hash >>> 0}`;
}
// Until the page's canvas shows something other than the digest before.
export const canvasChanged = (page, before, timeout = 20000) => page.waitForFunction(([source, digest]) =>
  (0, eval)(`(${source})`)() !== digest, [digestOfCanvas.toString(), before], { timeout, polling: 20 });

let failures = 0, checks = 0;
export function check(condition, what, detail = '') {
  ++checks;
  if (condition) return true;
  ++failures;
  console.log(`FAIL: ${what}${detail ? ': ' + detail : ''}`);
  return false;
}
// Prints the tally and ends the run: 0 when every check passed.
export function finish() {
  console.log(`${checks - failures} of ${checks} checks passed`);
  process.exit(failures ? 1 : 0);
}

// Runs one named step of a program's checks, timed; a step that throws is a
// failed check.
export async function step(program, name, run) {
  const started = Date.now();
  try {
    const result = await run();
    console.log(`${program}: ${name} (${Date.now() - started} ms)`);
    return result;
  } catch (error) {
    check(false, `${program}: ${name}`, error.stack);
    return undefined;
  }
}
