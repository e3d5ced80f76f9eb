// A static file server for the browser build, on 127.0.0.1 only.
// A file with a compressed copy beside it (NAME.br, NAME.gz, made by the build) is sent as that copy
// when the request accepts its encoding (brotli first), with Content-Encoding and Vary:
// Accept-Encoding; every answer carries an ETag, and a request whose If-None-Match names it gets
// 304 Not Modified (a service worker checking its files moves no bytes).
// usage: node serve.mjs DIR [PORT]   (PORT 0 or none: any free port); prints the address.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];  // in the order they are preferred

// The content codings an Accept-Encoding header allows ("br;q=0" refuses brotli, "*" allows any).
export function acceptedEncodings(header) {
    const allowed = new Set(), refused = new Set();
    for (const part of String(header || '').split(',')) {
        const [name, ...params] = part.trim().toLowerCase().split(';').map((s) => s.trim());
        if (!name) continue;
        const q = params.find((p) => p.startsWith('q='));
        (q && !(Number(q.slice(2)) > 0) ? refused : allowed).add(name);
    }
    return ENCODINGS.map(([name]) => name)
        .filter((name) => !refused.has(name) && (allowed.has(name) || (allowed.has('*') && !refused.has('*'))));
}

const isFile = (file) => { try { return fs.statSync(file).isFile(); } catch { return false; } };

export function serve(dir, port = 0) {
    const root = path.resolve(dir);
    const server = http.createServer((req, res) => {
        let name;
        try {
            name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
        } catch {
            res.writeHead(400).end();
            return;
        }
        const file = path.resolve(root, '.' + (name === '/' ? '/index.html' : name));
        if (!file.startsWith(root + path.sep) || !isFile(file)) {
            res.writeHead(404).end();
            return;
        }
        const stat = fs.statSync(file);
        const accepted = acceptedEncodings(req.headers['accept-encoding']);
        // A compressed copy older than its file is left over from an earlier build: not sent. (Whole
        // seconds: a compressor may keep its source's time without the fraction.)
        const seconds = (f) => Math.floor(fs.statSync(f).mtimeMs / 1000);
        const [encoding, suffix] = ENCODINGS.find(([e, s]) => accepted.includes(e) && isFile(file + s) &&
                                                              seconds(file + s) >= seconds(file)) || [];
        const sent = encoding ? file + suffix : file;
        const sentStat = fs.statSync(sent);
        const tag = `"${sentStat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
        const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding', 'ETag': tag };
        if (encoding) headers['Content-Encoding'] = encoding;
        if (req.headers['if-none-match']?.split(',').map((t) => t.trim()).includes(tag)) {
            res.writeHead(304, headers).end();
            return;
        }
        headers['Content-Length'] = sentStat.size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') res.end();
        else fs.createReadStream(sent).pipe(res);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server));
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const dir = process.argv[2] || 'build/web';
    const server = await serve(dir, Number(process.argv[3] || 8080));
    console.log(`Toybelt is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
