// Serves a folder on 127.0.0.1 with the types the browser build needs (wasm streaming, manifest).
// node serve.mjs FOLDER [PORT]   PORT 0 (the default) takes a free one; prints "serving URL".
// Every file carries an ETag and a Last-Modified date, so a browser (or the service worker) that
// already holds it revalidates with a 304 instead of downloading it again. server.bytesSent counts
// the body bytes sent, for the benchmarks' transfer figures; { validators: false } leaves both
// headers out, as some hosts do, for the benchmarks to compare.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.css': 'text/css; charset=utf-8',
};

// True when the request's validators say the browser's copy is the current one. If-None-Match
// wins over If-Modified-Since, as HTTP asks.
function notModified(req, etag, modified) {
  const match = req.headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').some((t) => {
      t = t.trim();
      return t === '*' || t.replace(/^W\//, '') === etag;
    });
  }
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

export function serve(folder, port = 0, { validators = true } = {}) {
  const root = resolve(folder);
  // Content hashes by path, size and time, so an unchanged file is read and hashed once.
  const tags = new Map();
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const info = await stat(file);
      const key = `${info.size}:${info.mtimeMs}`;
      let entry = tags.get(file);
      if (!entry || entry.key !== key) {
        const body = await readFile(file);
        entry = { key, body, etag: `"${createHash('sha256').update(body).digest('base64url').slice(0, 27)}"` };
        tags.set(file, entry);
      }
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      if (validators) {
        headers.ETag = entry.etag;
        headers['Last-Modified'] = new Date(info.mtimeMs).toUTCString();
      }
      if (validators && (req.method === 'GET' || req.method === 'HEAD') && notModified(req, entry.etag, info.mtimeMs)) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, { ...headers, 'Content-Length': entry.body.length });
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      server.bytesSent += entry.body.length;
      res.end(entry.body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  server.bytesSent = 0;
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder = '.', port = '0'] = process.argv.slice(2);
  const server = await serve(folder, Number(port));
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
}
