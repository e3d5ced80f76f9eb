// A static file server for the browser build, on 127.0.0.1 only.
// usage: node serve.mjs DIR [PORT]   (PORT 0 or none: any free port); prints the address.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.png': 'image/png',
};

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
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404).end();
            return;
        }
        res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-cache' });
        fs.createReadStream(file).pipe(res);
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
