#!/usr/bin/env bash
# Builds the workbook reader's fuzz target (preset fuzz: clang, libFuzzer, AddressSanitizer and
# UBSan) and runs it for a short while, from seeds written here and the corpus of earlier runs
# (build/fuzz/xlsx-corpus). A crash, a leak, a single allocation over 64 MB or a run over 30 s
# fails the script and leaves the input that caused it in build/fuzz/.
# Usage: bash scripts/fuzz-short.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j"${NORAV_FUZZ_JOBS:-2}"

seeds=build/fuzz/xlsx-seeds
corpus=build/fuzz/xlsx-corpus
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
# The first byte picks the form: 0, a whole file; 1, a sheet's XML and, after "\n%%\n", the
# shared strings' XML.
python3 - "$seeds" <<'EOF'
import io, sys, zipfile
from pathlib import Path
seeds = Path(sys.argv[1])
head = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<sheetData>')
tail = '</sheetData></worksheet>'
shared = ('<sst><si><t>id</t></si><si><r><t>story_</t></r><r><t>immediate_test</t></r>'
          '<rPh><t>reading</t></rPh></si><si><t xml:space="preserve"> P&amp;1 </t></si></sst>')
sheets = {
    'shared': ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
               '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>30</v></c></row>'),
    'kinds': ('<row r="1"><c r="A1" t="inlineStr"><is><t>id</t></is></c>'
              '<c r="C1" t="b"><v>1</v></c><c r="D1" t="e"><v>#N/A</v></c>'
              '<c r="E1" t="str"><f>A1</f><v>x</v></c></row><row><c><v>1.5E3</v></c><c/>'
              '<c t="s"><v>9</v></c></row><row r="7" spans="1:3"/>'),
    'far': '<row r="1048576"><c r="XFD1048576"><v>1</v></c><c r="FAN1048576"><v>2</v></c></row>',
}
for name, sheet in sheets.items():
    (seeds / f'xml-{name}').write_bytes(b'\x01' + (head + sheet + tail + '\n%%\n' + shared).encode())
book = io.BytesIO()
with zipfile.ZipFile(book, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', '<workbook xmlns:r="r"><sheets><sheet r:id="rId1"/></sheets>'
               '</workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id="rId1" '
               'Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', head + sheets['shared'] + tail)
    z.writestr('xl/sharedStrings.xml', shared)
(seeds / 'file-workbook').write_bytes(b'\x00' + book.getvalue())
(seeds / 'file-ole2').write_bytes(b'\x00\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(64))
EOF

build/fuzz/tests/fuzz/xlsx_reader_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=30 \
    -rss_limit_mb=2048 -malloc_limit_mb=64 -artifact_prefix=build/fuzz/ -print_final_stats=1 \
    "$corpus" "$seeds"
