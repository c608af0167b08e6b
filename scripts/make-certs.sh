#!/usr/bin/env bash
# Makes a local certificate authority and a server certificate for the catalogue
# server on this machine (127.0.0.1 and localhost), with openssl.
#   scripts/make-certs.sh [OUTPUT_DIR]     (default: var/certs, kept out of git)
# Writes ca.pem (the authority the game trusts through the setting net.caFile),
# server.pem (certificate chain) and server.key. The authority's key is not kept.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out="${1:-var/certs}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 825 \
  -subj "/CN=Numbrush local catalogue authority" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=127.0.0.1" -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
cat >"$work/server.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
EXT
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 825 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

chmod 600 "$work/server.key"
mv "$work/server.key" "$out/server.key"
mv "$work/server.pem" "$out/server.pem"
mv "$work/ca.pem" "$out/ca.pem"
echo "make-certs: wrote $out/ca.pem, $out/server.pem, $out/server.key"
