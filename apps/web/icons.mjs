// The page's icons, drawn here rather than kept as pictures: a parcel riding a conveyor belt on the
// page's cream, full bleed (the shapes keep inside the middle 80%, so a launcher's round or
// squircle mask cuts only background). Shapes are distance functions, edges antialiased by their
// distance in pixels; PNGs are written with node's zlib.
// usage: node icons.mjs DIR   (writes DIR/icon-192.png and DIR/icon-512.png)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

export const ICON_SIZES = [192, 512];

const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
const CREAM = hex('#f3e9dc'), BELT = hex('#5a4632'), ROLLER = hex('#8a7259'), BOX = hex('#f59e2b'),
      TAPE = hex('#fbd38d'), SHADOW = hex('#e2d3c0');

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
function roundedBox(x, y, cx, cy, hx, hy, r) {
    const qx = Math.abs(x - cx) - hx + r, qy = Math.abs(y - cy) - hy + r;
    return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}
const circle = (x, y, cx, cy, r) => Math.hypot(x - cx, y - cy) - r;

// Layers back to front: [distance function of (x, y) in units of the icon's side, colour].
const LAYERS = [
    [(x, y) => roundedBox(x, y, 0.5, 0.735, 0.33, 0.02, 0.02), SHADOW],
    [(x, y) => roundedBox(x, y, 0.5, 0.70, 0.36, 0.05, 0.05), BELT],
    ...[0.22, 0.36, 0.5, 0.64, 0.78].map((cx) => [(x, y) => circle(x, y, cx, 0.70, 0.022), ROLLER]),
    [(x, y) => roundedBox(x, y, 0.5, 0.47, 0.19, 0.17, 0.035), BOX],
    [(x, y) => roundedBox(x, y, 0.5, 0.47, 0.035, 0.17, 0.0), TAPE],
    [(x, y) => roundedBox(x, y, 0.5, 0.335, 0.19, 0.03, 0.03), TAPE],
];

export function drawIcon(size) {
    const pixels = Buffer.alloc(size * size * 3);
    for (let py = 0; py < size; py++) {
        for (let px = 0; px < size; px++) {
            const x = (px + 0.5) / size, y = (py + 0.5) / size;
            let c = CREAM;
            for (const [distance, colour] of LAYERS) {
                const cover = Math.min(1, Math.max(0, 0.5 - distance(x, y) * size));
                if (cover > 0) c = c.map((v, i) => v + (colour[i] - v) * cover);
            }
            pixels.set(c.map(Math.round), (py * size + px) * 3);
        }
    }
    return encodePng(size, size, pixels);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}
// An 8-bit RGB PNG of rows from the top.
export function encodePng(width, height, rgb) {
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB, deflate, no filter method variants, no interlace
    const rows = Buffer.alloc((width * 3 + 1) * height);
    for (let y = 0; y < height; y++) rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                          chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

export function writeIcons(dir) {
    for (const size of ICON_SIZES) fs.writeFileSync(path.join(dir, `icon-${size}.png`), drawIcon(size));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) writeIcons(process.argv[2] || '.');
