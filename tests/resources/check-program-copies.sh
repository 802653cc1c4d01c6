#!/usr/bin/env bash
# Checks the changed copies of programs of every shape with other PE readers and a signing tool:
# pefile parses each with no warning and finds its checksum right, llvm-readobj lists its forms,
# the reader's listing equals pefile's, and osslsigncode signs it and verifies the signature.
# A program signed by osslsigncode is changed too: its certificate table goes and it can be
# signed again.
#   check-program-copies.sh WRITE-PROGRAM-COPIES RESOURCE-LISTER
set -euo pipefail
here=$(dirname "$0")
maker=$1
lister=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$maker" "$work" >"$work/copies.txt"

# A key and a certificate of the test's own.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
  -subj "/CN=Vorlith test" -days 2 2>/dev/null
sign_and_verify() {
  osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -in "$1" -out "$1.signed" >/dev/null
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1.signed" >"$work/verify.txt" 2>&1 || {
    cat "$work/verify.txt"
    echo "check-program-copies: $1: the signature of the signed copy does not verify" >&2
    exit 1
  }
}

# One shape signed by osslsigncode, then changed: its real certificate table is removed.
sign_and_verify "$work/ResourcesLastWithOverlay.in.exe"
sign_and_verify "$work/RelocationsAfterResources.in.exe"
for signed in ResourcesLastWithOverlay RelocationsAfterResources; do
  "$maker" "$work/$signed.in.exe.signed" "$work/$signed.resigned.exe" >>"$work/copies.txt" \
    2>"$work/said.txt"
  grep -qx "the certificate table was removed" "$work/said.txt"
done

/usr/bin/python3 "$here/check-pe-copies.py" "$work/copies.txt"
cut -d' ' -f1 "$work/copies.txt" >"$work/files.txt"
bash "$here/compare-listings.sh" "$lister" --from "$work/files.txt"
count=0
while read -r file names; do
  listed=$(llvm-readobj --coff-resources "$file" | sed -n 's/^ *Name: \([^ [(]*\).*/\1/p' | sort -u)
  for name in $names; do
    [[ $name =~ ^[0-9]+$ ]] && continue
    grep -qx "$name" <<<"$listed" || {
      llvm-readobj --coff-resources "$file" | head -n 60
      echo "check-program-copies: $file: llvm-readobj does not list $name" >&2
      exit 1
    }
  done
  sign_and_verify "$file"
  count=$((count + 1))
done <"$work/copies.txt"
echo "check-program-copies: $count copies read by pefile and llvm-readobj, signed and verified"
