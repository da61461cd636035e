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
# shared strings' XML and the styles' XML; 2, an OpenDocument spreadsheet's content.xml.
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
styles = ('<styleSheet><numFmts><numFmt numFmtId="164" formatCode="000"/>'
          '<numFmt numFmtId="165" formatCode="[h]:mm:ss;@"/></numFmts><cellXfs><xf numFmtId="0"/>'
          '<xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="165"/></cellXfs></styleSheet>')
sheets['styled'] = ('<row r="1"><c r="A1" s="1"><v>7</v></c><c r="B1" s="2"><v>45352</v></c>'
                    '<c r="C1" s="3"><v>1.5</v></c><c r="D1"><f>A1</f><v></v></c></row>')
for name, sheet in sheets.items():
    (seeds / f'xml-{name}').write_bytes(
        b'\x01' + (head + sheet + tail + '\n%%\n' + shared + '\n%%\n' + styles).encode())
ods = ('<office:document-content xmlns:office="o" xmlns:table="t" xmlns:text="x" '
       'xmlns:calcext="c"><office:body><office:spreadsheet><table:table table:name="S">'
       '<table:table-row table:number-rows-repeated="2"><table:table-cell '
       'table:number-columns-repeated="3" office:value-type="float" office:value="7">'
       '<text:p>007</text:p></table:table-cell><table:table-cell office:value-type="date" '
       'office:date-value="2024-03-01"/><table:table-cell office:value-type="time" '
       'office:time-value="PT14H30M00S"/><table:table-cell table:formula="of:=1"/>'
       '<table:table-cell office:value-type="string"><office:annotation><text:p>a</text:p>'
       '</office:annotation><text:p>b<text:s text:c="3"/>c</text:p></table:table-cell>'
       '</table:table-row></table:table></office:spreadsheet></office:body>'
       '</office:document-content>')
(seeds / 'ods-content').write_bytes(b'\x02' + ods.encode())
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
