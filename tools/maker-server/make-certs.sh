#!/usr/bin/env bash
# Makes the kit's test certificates into FOLDER (run by the build; never committed):
#   ca.pem                      the kit's certificate authority (give it to --ca-file)
#   server.pem, server.key      the kit's server certificate, signed by ca.pem, for
#                               IP 127.0.0.1 and DNS localhost
#   other-ca.pem                an authority that did not sign server.pem
#   other-server.pem, .key      a server certificate signed by other-ca.pem only, for the
#                               "refused certificate" tests
#   cn-only-server.pem, .key    signed by ca.pem, its host 127.0.0.1 only in the subject's CN
#                               and no subjectAltName, as browsers no longer accept
set -euo pipefail
out="$1"
mkdir -p "$out"
cd "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/server.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT

# One authority and a server certificate it signed: make_pair NAME FILE-PREFIX
make_pair() {
  local name="$1" prefix="$2"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
    -subj "/O=Frostella kit/CN=$name" -keyout "$work/${prefix}ca.key" -out "$work/${prefix}ca.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/O=Frostella kit/CN=localhost" \
    -keyout "$work/${prefix}server.key" -out "$work/${prefix}server.csr" 2>/dev/null
  openssl x509 -req -in "$work/${prefix}server.csr" -CA "$work/${prefix}ca.pem" -CAkey "$work/${prefix}ca.key" \
    -CAcreateserial -days 825 -extfile "$work/server.ext" -out "$work/${prefix}server.pem" 2>/dev/null
  mv "$work/${prefix}ca.pem" "$work/${prefix}server.pem" "$work/${prefix}server.key" .
}

make_pair "Frostella kit test authority" ""
make_pair "Frostella kit other authority" "other-"

cat >"$work/cn-only.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
EXT
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/O=Frostella kit/CN=127.0.0.1" \
  -keyout "$work/cn-only-server.key" -out "$work/cn-only-server.csr" 2>/dev/null
openssl x509 -req -in "$work/cn-only-server.csr" -CA ca.pem -CAkey "$work/ca.key" -CAcreateserial -CAserial "$work/cn-only.srl" -days 825 \
  -extfile "$work/cn-only.ext" -out "$work/cn-only-server.pem" 2>/dev/null
mv "$work/cn-only-server.pem" "$work/cn-only-server.key" .
