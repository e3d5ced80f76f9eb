// The last step of the browser build, run after the link into its folder (build/web):
// - writes the byte counts of index.js, index.wasm and index.data into index.html, for its
//   loading bar (what arrives is counted after decoding, whatever encoding the server chose);
// - adds the web app manifest, the icons (icons.mjs) and the service worker (sw.js, with a digest
//   of this build's files, so that a new build is a new worker);
// - puts a gzip and a brotli copy beside every file a server sends compressed (Debian's gzip and
//   brotli, at their best), for servers that send such copies (tests/web/serve.mjs does).
// usage: node finish.mjs BUILD_DIR
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ICON_SIZES, writeIcons } from './icons.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] || 'build/web');
const at = (name) => path.join(dir, name);
const DOWNLOADS = ['index.js', 'index.wasm', 'index.data'];
const SIZES_MARK = '{/* byte counts written by the build */}';

const page = fs.readFileSync(at('index.html'), 'utf8');
if (!page.includes(SIZES_MARK)) throw new Error(`finish: ${at('index.html')} has no place for the byte counts`);
const sizes = Object.fromEntries(DOWNLOADS.map((name) => [name, fs.statSync(at(name)).size]));
fs.writeFileSync(at('index.html'), page.replace(SIZES_MARK, JSON.stringify(sizes)));

fs.copyFileSync(path.join(here, 'manifest.webmanifest'), at('manifest.webmanifest'));
writeIcons(dir);
const cached = ['./', 'index.html', ...DOWNLOADS, 'manifest.webmanifest', ...ICON_SIZES.map((s) => `icon-${s}.png`)];
const digest = crypto.createHash('sha256');
for (const name of cached.slice(1)) digest.update(fs.readFileSync(at(name)));
fs.writeFileSync(at('sw.js'), fs.readFileSync(path.join(here, 'sw.js'), 'utf8')
    .replace('@BUILD@', digest.digest('hex').slice(0, 16)).replace('@FILES@', JSON.stringify(cached)));

for (const name of ['index.html', ...DOWNLOADS, 'manifest.webmanifest', 'sw.js']) {
    execFileSync('gzip', ['-9', '-n', '-k', '-f', at(name)]);
    execFileSync('brotli', ['-q', '11', '-k', '-f', at(name)]);
}
