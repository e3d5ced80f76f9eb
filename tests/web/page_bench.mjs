// The page's figures in headless chromium (software WebGL 2), for reading, never a pass or fail:
// - frames per second while the bot plays, on a 390x844 phone at device pixel ratio 2 and 3, with
//   the game's speed (game seconds per real second) and the drawing size;
// - the bytes each file of the build costs on the wire: raw, gzip and brotli as the server sends them;
// - first frame (page opened to the first game frame drawn): median of cold loads on loopback, and
//   a load at 1.6 Mbps down with 150 ms latency (chromium's network emulation).
// The machine's load average is printed beside the figures: other work on it slows the page.
// usage: node page_bench.mjs BUILD_DIR [--seconds S] [--loads N] [--slow-loads N] [--ratios 2,3]
//                                      [--query '?ratio=RATIO&antialias=1&preserve']
// --query opens the page for the fps figures with page options, RATIO standing for the device's
// pixel ratio (the example draws as the page did before it chose its resolution and multisampling
// by cost); --ratios '' leaves the fps figures out.
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, phone, waitForPlaying } from './chromium.mjs';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const text = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 ? args[i + 1] : fallback;
};
const option = (name, fallback) => Number(text(name, fallback));
const dir = path.resolve(args.find((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1].startsWith('--'))) ||
                         'build/web');
const seconds = option('--seconds', 10);
const loads = option('--loads', 5);
const slowLoads = option('--slow-loads', 1);
const ratios = text('--ratios', '2,3').split(',').filter(Boolean).map(Number);
const query = text('--query', '');
const FILES = ['index.html', 'index.js', 'index.wasm', 'index.data'];

const { browser, skip } = await launchChromium();
if (!browser) {
    console.log(`page benchmark skipped: ${skip}`);
    process.exit(0);
}
const server = await serve(dir);
const origin = `http://127.0.0.1:${server.address().port}`;
const load = () => os.loadavg()[0].toFixed(1);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The bytes of one file as the server sends it for an Accept-Encoding.
function wireSize(file, encoding) {
    return new Promise((resolve, reject) => {
        http.get(`${origin}/${file}`, { headers: { 'Accept-Encoding': encoding } }, (res) => {
            let n = 0;
            res.on('data', (chunk) => { n += chunk.length; });
            res.on('end', () => resolve({ bytes: n, sentAs: res.headers['content-encoding'] || 'identity' }));
        }).on('error', reject);
    });
}

// Time from opening the page to its first game frame, in a fresh context (no cache, no service worker).
async function firstFrame(network) {
    const context = await browser.newContext({ ...phone(2), serviceWorkers: 'block' });
    const page = await context.newPage();
    await page.addInitScript(() => {
        const look = () => {
            if (window.Module && Module.toybeltRunning && Module._toybelt_frames() > 0)
                window.firstFrameAt = performance.now();
            else
                requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    });
    if (network) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
    }
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.firstFrameAt !== undefined, null, { timeout: 120000 });
    const ms = await page.evaluate(() => window.firstFrameAt);
    await context.close();
    return ms;
}

async function botFps(ratio) {
    const context = await browser.newContext(phone(ratio));
    const page = await context.newPage();
    await page.goto(`${origin}/index.html${query.replaceAll('RATIO', ratio)}`);
    await waitForPlaying(page);
    await page.evaluate(() => Module._toybelt_bot(1));
    await page.waitForTimeout(3000);  // the bot leaves the start panel and the level settles
    const sample = () => page.evaluate(() => [Module._toybelt_frames(), performance.now(), toybelt.state().time]);
    const a = await sample();
    await page.waitForTimeout(seconds * 1000);
    const b = await sample();
    const size = await page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
    await context.close();
    const real = (b[1] - a[1]) / 1000;
    return { fps: (b[0] - a[0]) / real, speed: (b[2] - a[2]) / real, size };
}

try {
    for (const ratio of ratios) {
        const r = await botFps(ratio);
        console.log(`figure: bot play at 390x844, ratio ${ratio}${query ? ' (' + query + ')' : ''}: ${r.fps.toFixed(1)} ` +
                    `fps, game speed ${r.speed.toFixed(2)}, drawing ${r.size} (load ${load()})`);
    }
    const sizes = {};
    for (const encoding of ['identity', 'gzip', 'br']) {
        let total = 0;
        const parts = [];
        for (const file of FILES) {
            const { bytes, sentAs } = await wireSize(file, encoding);
            total += bytes;
            parts.push(`${file} ${bytes}${sentAs === encoding || encoding === 'identity' ? '' : ` (as ${sentAs})`}`);
        }
        sizes[encoding] = total;
        console.log(`figure: transfer asking ${encoding}: ${total} bytes (${parts.join(', ')})`);
    }
    const cold = [];
    for (let i = 0; i < loads; i++) cold.push(await firstFrame(null));
    if (loads)
        console.log(`figure: first frame on loopback: median ${median(cold).toFixed(0)} ms of ${loads} cold loads ` +
                    `(${cold.map((t) => t.toFixed(0)).join(', ')}; load ${load()})`);
    const slow = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
    const throttled = [];
    for (let i = 0; i < slowLoads; i++) throttled.push(await firstFrame(slow));
    if (slowLoads)
        console.log(`figure: first frame at 1.6 Mbps and 150 ms: median ${median(throttled).toFixed(0)} ms of ` +
                    `${slowLoads} (${throttled.map((t) => t.toFixed(0)).join(', ')})`);
} catch (e) {
    console.log(`page benchmark: ${e.stack || e}`);
    process.exitCode = 1;
} finally {
    await browser.close();
    server.close();
}
