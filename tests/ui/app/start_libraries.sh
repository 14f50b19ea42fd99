#!/bin/sh
# The libraries the game maps at its start hold none of the hall's client:
# those come with the client module ($2), which must hold them itself, or the
# names looked for here would prove nothing. (Brotli's decoder comes with the
# toolkit's fonts, through FreeType; its encoder only with the client.)
game=$1
module=$2
client='libssl|libcrypto|libbrotlienc|httplib'
if ldd "$game" | grep -E "$client"; then
  echo "tikhograd maps the hall's client at its start (above)" >&2
  exit 1
fi
if ! ldd "$module" | grep -q libssl || ! ldd "$module" | grep -q libcrypto || ! ldd "$module" | grep -q libbrotlienc ||
   ! ldd "$module" | grep -q httplib; then
  echo "the hall client module $module does not map them itself: the check above proves nothing" >&2
  exit 1
fi
echo "tikhograd maps no libssl, libcrypto, brotli encoder or httplib at its start"
