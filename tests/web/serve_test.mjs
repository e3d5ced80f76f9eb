// The bundled server's answers: which copy of a file it sends for an Accept-Encoding, the headers
// that go with it, revalidation by ETag, and what it refuses. Needs no browser.
// usage: node serve_test.mjs
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './serve.mjs';

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
    if (ok) { passed++; console.log(`ok: ${name}`); }
    else { failed++; console.log(`FAIL: ${name}${detail ? ': ' + detail : ''}`); }
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'serve-test-'));
const body = 'console.log("a file of the build");\n'.repeat(50);
fs.writeFileSync(path.join(dir, 'index.js'), body);
fs.writeFileSync(path.join(dir, 'index.js.gz'), zlib.gzipSync(body));
fs.writeFileSync(path.join(dir, 'index.js.br'), zlib.brotliCompressSync(body));
// Copies left from an earlier build: older than the file they were made from.
fs.writeFileSync(path.join(dir, 'stale.js'), body);
fs.writeFileSync(path.join(dir, 'stale.js.gz'), zlib.gzipSync('an older build'));
const past = new Date(Date.now() - 60000);
fs.utimesSync(path.join(dir, 'stale.js.gz'), past, past);
fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
// A copy that kept its file's time in whole seconds only (as brotli -k does) is still this build's.
const now = Date.now() / 1000;
fs.utimesSync(path.join(dir, 'index.js'), now, Math.floor(now) + 0.75);
fs.utimesSync(path.join(dir, 'index.js.br'), now, Math.floor(now));

const server = await serve(dir);
const port = server.address().port;
function get(pathname, headers = {}, method = 'GET') {
    return new Promise((resolve, reject) => {
        const req = http.request({ host: '127.0.0.1', port, path: pathname, method, headers }, (res) => {
            const chunks = [];
            res.on('data', (c) => chunks.push(c));
            res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, bytes: Buffer.concat(chunks) }));
        });
        req.on('error', reject);
        req.end();
    });
}
const decode = (r) => {
    const e = r.headers['content-encoding'];
    return (e === 'br' ? zlib.brotliDecompressSync(r.bytes) : e === 'gzip' ? zlib.gunzipSync(r.bytes) : r.bytes).toString();
};

try {
    // [file, Accept-Encoding, the encoding sent]
    const cases = [
        ['/index.js', 'gzip, deflate, br', 'br'],
        ['/index.js', 'gzip', 'gzip'],
        ['/index.js', 'br;q=0, gzip', 'gzip'],
        ['/index.js', 'gzip;q=0.5, br;q=0.0', 'gzip'],
        ['/index.js', '*', 'br'],
        ['/index.js', '*, br;q=0', 'gzip'],
        ['/index.js', 'identity', 'identity'],
        ['/index.js', undefined, 'identity'],
        ['/stale.js', 'gzip, br', 'identity'],
        ['/index.html', 'gzip, br', 'identity'],
    ];
    for (const [file, accept, expected] of cases) {
        const r = await get(file, accept === undefined ? {} : { 'Accept-Encoding': accept });
        const sent = r.headers['content-encoding'] || 'identity';
        const ok = r.status === 200 && sent === expected && decode(r) === (file === '/index.html' ? '<!doctype html>' : body) &&
                   r.headers['vary'] === 'Accept-Encoding' && Number(r.headers['content-length']) === r.bytes.length;
        check(`${file} asked with "${accept ?? '(none)'}" comes as ${expected}`, ok,
              `status ${r.status}, sent ${sent}, vary ${r.headers['vary']}, length ${r.headers['content-length']}/${r.bytes.length}`);
    }
    check('the compressed copy is smaller than the file', (await get('/index.js', { 'Accept-Encoding': 'br' })).bytes.length < body.length / 4);

    const first = await get('/index.js', { 'Accept-Encoding': 'gzip' });
    const again = await get('/index.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers['etag'] });
    check('a request naming the ETag it holds gets 304 and no body', again.status === 304 && again.bytes.length === 0,
          `status ${again.status}, ${again.bytes.length} bytes`);
    const other = await get('/index.js', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers['etag'] });
    check('the gzip copy\'s ETag does not stand for the brotli copy', other.status === 200 && other.headers['etag'] !== first.headers['etag']);
    const head = await get('/index.js', { 'Accept-Encoding': 'br' }, 'HEAD');
    check('HEAD sends the headers without the body', head.status === 200 && head.bytes.length === 0 &&
          head.headers['content-encoding'] === 'br');

    check('the root serves index.html', decode(await get('/')) === '<!doctype html>');
    for (const p of ['/missing.js', '/%2e%2e/%2e%2e/etc/passwd', '/%E0%A4%A']) {
        const r = await get(p);
        check(`${p} is refused`, r.status === 404 || r.status === 400, `status ${r.status}`);
    }
} catch (e) {
    check('server session', false, e.stack || String(e));
} finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
