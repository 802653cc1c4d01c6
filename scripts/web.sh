#!/usr/bin/env bash
# Builds the page into build/web/: the static site (index.html, page.js, style.css and the
# core's vorlith-core.js and vorlith-core.wasm) for any static host, and vorlith.html, the
# same page as one file with the core inside it, to open with file:// from a disk.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core fixtures web
[[ -e build/wasm/CMakeCache.txt ]] || cmake --preset wasm >/dev/null
cmake --build --preset wasm -j"$(nproc)" --target vorlith-core
out=build/web
mkdir -p "$out"
cp web/index.html web/page.js web/style.css build/wasm/src/web/vorlith-core.js \
   build/wasm/src/web/vorlith-core.wasm "$out/"
/usr/bin/python3 - "$out" <<'PY'
import base64, pathlib, sys
out = pathlib.Path(sys.argv[1])
read = lambda name: (out / name).read_text(encoding="utf-8")
# Nothing inlined may end the element that holds it.
script = lambda text: "<script>" + text.replace("</script", "<\\/script") + "</script>"
page = read("index.html")
wasm = base64.b64encode((out / "vorlith-core.wasm").read_bytes()).decode("ascii")
for old, new in [('<link rel="stylesheet" href="style.css">', "<style>" + read("style.css") + "</style>"),
                 ('<script src="vorlith-core.js"></script>',
                  script(read("vorlith-core.js")) + script('var VORLITH_WASM = "' + wasm + '";')),
                 ('<script src="page.js"></script>', script(read("page.js")))]:
    assert old in page, old
    page = page.replace(old, new)
(out / "vorlith.html").write_text(page, encoding="utf-8")
PY
echo "web: the site is in $out/ (index.html); $out/vorlith.html is the page as one file"
