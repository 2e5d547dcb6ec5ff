// The server and browser side of three-count: serves the page, three.js and
// the file's folder on 127.0.0.1 (a free port), lets headless Chromium load
// the page and reads the result from the dumped page.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const file = path.resolve(process.argv[2]);
const folder = path.dirname(file);
const three = path.join(here, 'node_modules', 'three');

const page = `<!DOCTYPE html><html><head><script type="importmap">
{"imports":{"three":"/three/build/three.module.js","three/addons/":"/three/examples/jsm/"}}
</script></head><body><pre id="out">PENDING</pre><script type="module">
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
const out = document.getElementById('out');
try {
  const gltf = await new GLTFLoader().loadAsync('/model/${encodeURIComponent(path.basename(file))}');
  const scene = gltf.scene || new THREE.Scene();
  scene.traverse((o) => { o.frustumCulled = false; });
  const canvas = document.createElement('canvas');
  canvas.width = 64; canvas.height = 64;
  const renderer = new THREE.WebGLRenderer({ canvas });
  const camera = new THREE.PerspectiveCamera(45, 1, 0.001, 1e6);
  camera.position.set(0, 0, 10);
  renderer.render(scene, camera);
  out.textContent = 'LOADED tris=' + renderer.info.render.triangles;
} catch (error) {
  out.textContent = 'FAILED ' + (error && error.message ? error.message : error);
}
</script></body></html>`;

const types = { '.js': 'text/javascript', '.html': 'text/html', '.gltf': 'model/gltf+json',
  '.glb': 'model/gltf-binary', '.bin': 'application/octet-stream', '.png': 'image/png' };

function inside(root, relative) {
  const full = path.resolve(root, relative);
  return full.startsWith(root + path.sep) ? full : null;
}

const server = http.createServer(async (request, response) => {
  const url = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  let local = null;
  if (url === '/' || url === '/index.html') {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(page);
    return;
  }
  if (url.startsWith('/three/'))
    local = inside(three, url.slice('/three/'.length));
  else if (url.startsWith('/model/'))
    local = inside(folder, url.slice('/model/'.length));
  try {
    if (!local)
      throw new Error('outside');
    const data = await readFile(local);
    response.writeHead(200, { 'Content-Type': types[path.extname(local)] ?? 'application/octet-stream' });
    response.end(data);
  } catch {
    response.writeHead(404);
    response.end();
  }
});

server.listen(0, '127.0.0.1', () => {
  const port = server.address().port;
  // Chromium's socket paths must stay short: its profile and temporary
  // files go to a fresh folder under /tmp whatever TMPDIR says.
  const profile = mkdtempSync(path.join('/tmp', 'three-count-'));
  const browser = spawn('chromium', ['--headless=new', '--no-sandbox', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader', '--disable-gpu-sandbox', `--user-data-dir=${profile}`,
    '--virtual-time-budget=30000', '--dump-dom', `http://127.0.0.1:${port}/`],
  { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, TMPDIR: profile } });
  let dom = '';
  let errors = '';
  browser.stdout.on('data', (chunk) => { dom += chunk; });
  browser.stderr.on('data', (chunk) => { errors += chunk; });
  const timer = setTimeout(() => browser.kill('SIGKILL'), 120000);
  browser.on('close', () => {
    clearTimeout(timer);
    server.close();
    rmSync(profile, { recursive: true, force: true });
    const found = /<pre id="out">([^<]*)<\/pre>/.exec(dom);
    const result = found ? found[1] : 'FAILED no page dumped';
    console.log(result);
    if (!result.startsWith('LOADED')) {
      if (errors) console.error(errors.split('\n').slice(-20).join('\n'));
      process.exitCode = 1;
    }
  });
});
