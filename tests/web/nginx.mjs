// The page served by Debian's nginx with the production configuration (tools/web/nginx),
// on a free port of 127.0.0.1, for the walks that check what production sends. Started and
// stopped as the walks' kit is.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

import { root } from './harness.mjs';

export class Nginx {
  static async start(options) {
    const folder = mkdtempSync(join(tmpdir(), 'frostella-nginx-walk-'));
    const portFile = join(folder, 'port');
    const child = spawn('bash', [join(root, 'tools/web/nginx/serve.sh'), options.web, portFile], { stdio: ['ignore', 'ignore', 'inherit'] });
    const server = new Nginx(folder, child);
    server.web = options.web;
    for (let waited = 0; !existsSync(portFile); waited += 20) {
      if (child.exitCode !== null || waited > 10000) throw new Error('nginx did not start (tools/web/nginx/serve.sh)');
      await sleep(20);
    }
    server.origin = `http://127.0.0.1:${readFileSync(portFile, 'utf8').trim()}`;
    return server;
  }

  constructor(folder, child) {
    this.folder = folder;
    this.child = child;
  }

  async stop() {
    if (this.child.exitCode === null) {
      const ended = new Promise((done) => this.child.once('exit', done));
      this.child.kill('SIGTERM');
      await ended;
    }
    rmSync(this.folder, { recursive: true, force: true });
  }
}

// Whether this machine has what the nginx walks need.
export function nginxPresent() {
  return ['/usr/sbin/nginx', '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so'].every((file) => existsSync(file));
}
