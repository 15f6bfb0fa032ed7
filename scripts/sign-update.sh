#!/usr/bin/env bash
# The publisher's side of the update check: makes the Ed25519 key whose public half a release
# build carries (VELMIX_UPDATE_PUBLIC_KEY), and signs the release statement that is published
# beside the installer, at the installer's address with ".sig" added to its path.
#
#   sign-update.sh new-key KEY.pem       make a private key (keep it secret, off the web server)
#                                        and print its public key as 64 hexadecimal digits
#   sign-update.sh public-key KEY.pem    print the public key of KEY.pem
#   sign-update.sh sign KEY.pem INSTALLER VERSION [PARAMETERS [NAME]]
#                                        write INSTALLER.sig: the statement of INSTALLER as
#                                        release VERSION, started with PARAMETERS (default none)
#                                        and saved as NAME (default INSTALLER's own name)
# The product named is "Velmix!" unless PRODUCT is set. Needs OpenSSL 1.1.1 or later.
set -euo pipefail

usage() {
  sed -n '6,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}
hex() { od -An -v -tx1 | tr -d ' \n'; }
public_key() { openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | hex; }

[ $# -ge 2 ] || usage
command="$1" key="$2"
case "$command" in
new-key)
  [ ! -e "$key" ] || die "\"$key\" exists already"
  (umask 077 && openssl genpkey -algorithm ed25519 -out "$key")
  public_key "$key"
  echo
  ;;
public-key)
  public_key "$key"
  echo
  ;;
sign)
  if [ $# -lt 4 ] || [ $# -gt 6 ]; then usage; fi
  installer="$3" version="$4" parameters="${5-}" name="${6-$(basename "$3")}"
  product="${PRODUCT-Velmix!}"
  [ -f "$installer" ] || die "no installer \"$installer\""
  [[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] || die "\"$version\" is not a version such as 1.1"
  if [[ ! "$name" =~ ^[^-./\\][^/\\]*$ ]] || [[ "$name" =~ [[:cntrl:]] ]]; then
    die "\"$name\" is not a plain file name (no folder part, no leading '.' or '-')"
  fi
  for value in "$product" "$parameters"; do
    [[ ! "$value" =~ [[:cntrl:]] ]] || die "no control characters in \"$value\""
  done
  length=$(stat -c %s -- "$installer")
  [ "$length" -gt 0 ] || die "\"$installer\" is empty"
  digest=$(sha256sum <"$installer" | cut -d' ' -f1)
  body=$(mktemp)
  trap 'rm -f "$body"' EXIT
  printf 'velmix-release-statement 1\nproduct %s\nversion %s\nfile %s\nlength %s\nsha256 %s\nparameters %s\n' \
    "$product" "$version" "$name" "$length" "$digest" "$parameters" >"$body"
  signature=$(openssl pkeyutl -sign -inkey "$key" -rawin -in "$body" | hex)
  [ ${#signature} -eq 128 ] || die "OpenSSL made no Ed25519 signature with \"$key\""
  { cat "$body"; printf 'signature %s\n' "$signature"; } >"$installer.sig"
  echo "$installer.sig"
  ;;
*) usage ;;
esac
