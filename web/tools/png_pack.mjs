// Packs PNG files tighter in place: the same pixels and filters, their data deflated again at zlib's
// best level (the encoder that draws the icons favours speed; the icons are downloaded by every
// first visit).   node png_pack.mjs FILE...
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync, inflateSync, crc32 } from 'node:zlib';

// CRC-32 of a chunk's type and data, as PNG asks (node's zlib has it from node 20.15 / 22.2).
const table = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc(bytes) {
  if (typeof crc32 === 'function') return crc32(bytes) >>> 0;
  let c = 0xffffffff;
  for (const b of bytes) c = table[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

for (const file of process.argv.slice(2)) {
  const png = readFileSync(file);
  if (png.subarray(0, 8).toString('latin1') !== '\x89PNG\r\n\x1a\n') throw new Error(`${file}: not a PNG`);
  const before = [], after = [], idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const whole = png.subarray(at, at + 12 + length);
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    else (idat.length ? after : before).push(whole);
    at += 12 + length;
  }
  const data = deflateSync(inflateSync(Buffer.concat(idat)), { level: 9, memLevel: 9 });
  const packed = Buffer.concat([png.subarray(0, 8), ...before, chunk('IDAT', data), ...after]);
  if (packed.length < png.length) writeFileSync(file, packed);
}
