#!/usr/bin/env bash
# Makes the README's pictures from the demo books, so that they can be made again whenever the
# windows change: the trial balance window, the branch lookup, the preview of a real trial balance,
# a page of its PDF, the export dialog and the workbook. The windows are the real ones, opened in
# the demo host and worked by keys under a virtual display.
#
#   scripts/screenshots.sh            # pictures into docs/screenshots
#   VORTA_SHOT_DIR=/tmp/fotos scripts/screenshots.sh
#
# Needs a build (BUILD_DIR, build/ by default), xvfb-run, xdotool, ImageMagick and pdftoppm; the
# workbook's picture also needs LibreOffice (skipped, and said so, without it).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
OUT="${VORTA_SHOT_DIR:-$ROOT/docs/screenshots}"
export VORTA_SHOT_DIR="$OUT"

# A display of its own, of a common laptop's size, when there is none.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

for tool in xdotool import pdftoppm; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshots.sh: falta $tool (apt-get install xdotool imagemagick poppler-utils)" >&2
    exit 1
  fi
done
for program in vorta-db vorta-host vorta-balancete; do
  if [ ! -x "$BUILD_DIR/host/$program" ]; then
    echo "screenshots.sh: $BUILD_DIR/host/$program não existe; compile antes (scripts/build.sh)" >&2
    exit 1
  fi
done

WORK="$(mktemp -d)"
HOST_PID=""
cleanup() {
  if [ -n "$HOST_PID" ]; then kill "$HOST_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$OUT"

# The demo books of a fresh database, and a month that is complete in them: March of last year.
export VORTA_SETTINGS="$WORK/balancete.ini" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config"
"$BUILD_DIR/host/vorta-db" create "$WORK/demo.db" --demo >/dev/null
MONTH=3
YEAR=$(( $(date +%Y) - 1 ))

# A window by its exact title, once it is shown.
window() { xdotool search --sync --onlyvisible --name "^$1\$" | tail -1; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }
# A window as it is on screen, in few colours: the pictures stay small.
shoot() {
  sleep "${3:-0.8}"
  import -silent -window "$1" -strip -colors 96 "PNG8:$OUT/$2.png"
  echo "$OUT/$2.png"
}

"$BUILD_DIR/host/vorta-host" --company 1 >/dev/null 2>&1 &
HOST_PID=$!
host=$(window "VORTA - Contabilidade")
xdotool windowfocus --sync "$host"
keys alt+r Return                               # Relatórios > Balancete...

balancete=$(window "Balancete")
xdotool windowfocus --sync "$balancete"
keys Tab                                        # the branch memo
keys F3                                         # the branch lookup
pesquisa=$(window "Pesquisa ")
shoot "$pesquisa" branch-lookup 0.5
keys Escape
keys Tab
type_text "$MONTH"
keys Tab
type_text "$YEAR"
keys Tab
shoot "$balancete" trial-balance-window

keys alt+v                                      # the preview
preview=$(window "Visualização")
shoot "$preview" preview 2
keys Escape

keys alt+x                                      # the export dialog
exportar=$(window "Exportar")
keys Down Tab                                   # PDF, then the path
type_text "/home/contador/balancete-marco"
shoot "$exportar" export-dialog 0.5
keys Escape
keys alt+s
xdotool windowfocus --sync "$host"
keys ctrl+q
wait "$HOST_PID" || true
HOST_PID=""

# The same trial balance as the batch program writes it: a page of the PDF, and the workbook.
options=(--company 1 --month "$MONTH" --year "$YEAR")
"$BUILD_DIR/host/vorta-balancete" "${options[@]}" --pdf "$WORK/balancete.pdf"
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$WORK/balancete.pdf" "$WORK/report-page"
convert "$WORK/report-page.png" -strip -colors 96 "PNG8:$OUT/report-page.png"
echo "$OUT/report-page.png"
"$BUILD_DIR/host/vorta-balancete" "${options[@]}" --xlsx "$WORK/planilha.xlsx"
if command -v soffice >/dev/null; then
  # As LibreOffice prints the sheet (landscape, one page wide, the header on every page): the top
  # left of the first page, large enough to read the amounts.
  soffice -env:UserInstallation="file://$WORK/office" --headless --convert-to pdf --outdir "$WORK" \
    "$WORK/planilha.xlsx" >/dev/null 2>&1
  pdftoppm -png -r 300 -f 1 -l 1 -x 0 -y 0 -W 1250 -H 600 -singlefile "$WORK/planilha.pdf" "$WORK/workbook"
  convert "$WORK/workbook.png" -trim +repage -bordercolor white -border 12 -strip -colors 64 "PNG8:$OUT/workbook.png"
  echo "$OUT/workbook.png"
else
  echo "screenshots.sh: sem LibreOffice (soffice), a imagem da planilha não foi feita" >&2
fi
