#!/usr/bin/env bash
# Serves FOLDER with Debian's nginx and the page's production configuration
# (frostella/site.conf) on a free port of 127.0.0.1, as any user: everything nginx writes
# (its configuration, pid, logs, temporary files) lies in a folder of its own, removed at the
# end. Writes the port to PORT_FILE once nginx answers; runs until it is stopped (SIGTERM,
# Ctrl-C).
#   serve.sh FOLDER PORT_FILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$(cd "$1" && pwd -P)  # its real path: nginx follows no symlink, on the way to it neither
port_file="$2"
nginx=${NGINX:-$(command -v nginx || echo /usr/sbin/nginx)}
[ -x "$nginx" ] || { echo "no nginx: tools/install-deps.sh installs Debian's" >&2; exit 2; }
module=/usr/lib/nginx/modules/ngx_http_brotli_static_module.so
[ -f "$module" ] || { echo "no $module: apt-get install libnginx-mod-http-brotli-static" >&2; exit 2; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/frostella-nginx.XXXXXX")
server=""
stop() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$prefix"
}
trap stop EXIT
trap 'exit 0' INT TERM
mkdir -p "$prefix/conf" "$prefix/logs" "$prefix/temp"
cp -r "$here/frostella" "$prefix/conf/"

# A free port: the kernel picks one for a socket bound to port 0, released at once. Another
# program may take it in between; nginx then fails to start, and another is tried.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

for attempt in 1 2 3 4 5; do
  port=$(free_port)
  cat >"$prefix/conf/nginx.conf" <<CONF
load_module $module;
# One process as the user who runs it (no workers switched to another user), in the foreground.
master_process off;
daemon off;
pid $prefix/nginx.pid;
error_log $prefix/logs/error.log warn;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log $prefix/logs/access.log;
  client_body_temp_path $prefix/temp/body;
  proxy_temp_path $prefix/temp/proxy;
  fastcgi_temp_path $prefix/temp/fastcgi;
  uwsgi_temp_path $prefix/temp/uwsgi;
  scgi_temp_path $prefix/temp/scgi;
  sendfile on;
  server {
    listen 127.0.0.1:$port;
    root $folder;
    include frostella/site.conf;
  }
}
CONF
  "$nginx" -p "$prefix" -c "$prefix/conf/nginx.conf" -e "$prefix/logs/error.log" &
  server=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$server" 2>/dev/null; then break; fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port" >"$port_file.part"
      mv "$port_file.part" "$port_file"
      echo "nginx serves $folder at http://127.0.0.1:$port/" >&2
      wait "$server"
      exit $?
    fi
    sleep 0.05
  done
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
done
echo "nginx did not start:" >&2
cat "$prefix/logs/error.log" >&2 || true
exit 1
