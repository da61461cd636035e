#!/usr/bin/env python3
"""Writes workbooks built to make a reader take memory or time, for bench/peak_memory.sh.

Usage: hostile_workbooks.py FOLDER [NAME...]; without names, every one. Each is small on disk;
what it declares or inflates to is in its comment below.
"""
import struct
import sys
import zipfile
from pathlib import Path

WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>'
)
RELATIONS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="http://schemas.'
    'openxmlformats.org/officeDocument/2006/relationships/worksheet"/></Relationships>'
)
SHEET_START = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
)
SHEET_END = '</sheetData></worksheet>'
HEADER = ('<row r="1"><c r="A1" t="inlineStr"><is><t>id</t></is></c>'
          '<c r="B1" t="inlineStr"><is><t>story_immediate_test</t></is></c>'
          '<c r="C1" t="inlineStr"><is><t>story_immediate_retest</t></is></c>'
          '<c r="D1" t="inlineStr"><is><t>notes</t></is></c></row>')
CHUNK = 1 << 20


def data_row(n, extra=''):
    return (f'<row r="{n}"><c r="A{n}" t="inlineStr"><is><t>P{n}</t></is></c>'
            f'<c r="B{n}"><v>30</v></c><c r="C{n}"><v>35</v></c>{extra}</row>')


def write_book(path, sheet_parts, shared_parts=None):
    """sheet_parts and shared_parts are iterables of str, streamed into the zip."""
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as book:
        book.writestr('xl/workbook.xml', WORKBOOK)
        book.writestr('xl/_rels/workbook.xml.rels', RELATIONS)
        for name, parts in (('xl/sharedStrings.xml', shared_parts),
                            ('xl/worksheets/sheet1.xml', sheet_parts)):
            if parts is None:
                continue
            with book.open(name, 'w', force_zip64=True) as member:
                pending = []
                size = 0
                for part in parts:
                    pending.append(part)
                    size += len(part)
                    if size >= CHUNK:
                        member.write(''.join(pending).encode())
                        pending, size = [], 0
                member.write(''.join(pending).encode())


def repeated(text, times):
    block = text * max(1, CHUNK // len(text))
    per_block = max(1, CHUNK // len(text))
    full, rest = divmod(times, per_block)
    for _ in range(full):
        yield block
    yield text * rest


def declared_4gb(path):
    """A sheet of three rows whose zip entries declare 4,076,863,750 bytes inflated."""
    write_book(path, [SHEET_START, HEADER, data_row(2), data_row(3), SHEET_END])
    data = bytearray(path.read_bytes())
    declared = 4076863750
    name = b'xl/worksheets/sheet1.xml'
    at = 0
    while (at := data.find(b'PK\x03\x04', at)) >= 0:
        length = struct.unpack_from('<H', data, at + 26)[0]
        if data[at + 30:at + 30 + length] == name:
            struct.pack_into('<I', data, at + 22, declared)
        at += 4
    at = 0
    while (at := data.find(b'PK\x01\x02', at)) >= 0:
        length = struct.unpack_from('<H', data, at + 28)[0]
        if data[at + 46:at + 46 + length] == name:
            struct.pack_into('<I', data, at + 24, declared)
        at += 4
    path.write_bytes(bytes(data))


def inflates_2gb(path):
    """1,048,000 scored rows, each padded by an ignored formula to 1.9 GB of XML in all."""
    pad = '<c><f>' + 'A' * 1750 + '</f></c>'

    def parts():
        yield SHEET_START + HEADER
        for n in range(2, 1048002):
            yield data_row(n, pad)
        yield SHEET_END
    write_book(path, parts())


def shared_20m(path):
    """20,000,000 shared strings of one letter."""
    write_book(path, [SHEET_START, HEADER, data_row(2), SHEET_END],
               ['<sst>', *repeated('<si><t>a</t></si>', 20000000), '</sst>'])


def shared_1mib_2000(path):
    """One shared string of 1 MiB as the notes of 2,000 rows."""
    def parts():
        yield SHEET_START + HEADER
        for n in range(2, 2002):
            yield data_row(n, f'<c r="D{n}" t="s"><v>0</v></c>')
        yield SHEET_END
    write_book(path, parts(), ['<sst><si><t>', 'n' * (1 << 20), '</t></si></sst>'])


def shared_at_bounds(path):
    """1,048,576 shared strings of 16 bytes (16 MiB, all the reader takes), used by 100,000 rows."""
    def parts():
        yield SHEET_START + HEADER
        for n in range(2, 100002):
            yield data_row(n, f'<c r="D{n}" t="s"><v>{n * 7919 % 1048576}</v></c>')
        yield SHEET_END
    write_book(path, parts(),
               ['<sst>', *repeated('<si><t>sixteen bytes...</t></si>', 1048576), '</sst>'])


def all_bounds(path):
    """Every bound at once, near its limit: 16 shared strings of 1 MiB (16 MiB, the budget) as
    the notes of 200 rows, each row's tag carrying an attribute of 2 MiB."""
    pad = ' x="' + 'x' * (2 << 20) + '"'

    def parts():
        yield SHEET_START + HEADER
        for n in range(2, 202):
            yield (f'<row r="{n}"{pad}><c r="A{n}" t="inlineStr"><is><t>P{n}</t></is></c>'
                   f'<c r="B{n}"><v>30</v></c><c r="C{n}"><v>35</v></c>'
                   f'<c r="D{n}" t="s"><v>{n % 16}</v></c></row>')
        yield SHEET_END
    write_book(path, parts(), ['<sst>', *(f'<si><t>{chr(97 + i) * ((1 << 20) - 64)}</t></si>'
                                         for i in range(16)), '</sst>'])


def column_zzzzz(path):
    """Four rows, the last with a cell at column ZZZZZ."""
    write_book(path, [SHEET_START, HEADER, data_row(2), data_row(3),
                      '<row r="4"><c r="ZZZZZ4"><v>1</v></c></row>', SHEET_END])


def column_xfd_5000(path):
    """5,000 rows, each with a value in the sheet's last column, XFD."""
    def parts():
        yield SHEET_START + HEADER
        for n in range(2, 5002):
            yield data_row(n, f'<c r="XFD{n}"><v>1</v></c>')
        yield SHEET_END
    write_book(path, parts())


def nested_5m(path):
    """Elements nested 5,000,000 deep inside a cell."""
    write_book(path, [SHEET_START, HEADER, '<row r="2"><c r="A2">',
                      *repeated('<a>', 5000000), SHEET_END])


def row_past_limit(path):
    """A row numbered past the sheet's last row."""
    write_book(path, [SHEET_START, HEADER, data_row(2), data_row(1048577), SHEET_END])


def endless_row(path):
    """One row whose cell holds 1 GiB of blanks in an ignored element."""
    write_book(path, [SHEET_START, HEADER, '<row r="2"><c r="A2"><f>',
                      *repeated(' ' * 1024, 1 << 20), '</f></c></row>', SHEET_END])


def long_tag(path):
    """A start tag with an attribute of 256 MiB."""
    write_book(path, [SHEET_START, HEADER, '<row r="2" x="', *repeated('x' * 1024, 1 << 18),
                      '"></row>', SHEET_END])


def many_names(path):
    """4,000,000 elements, each with a name of its own."""
    def parts():
        yield SHEET_START + HEADER
        for n in range(4000000):
            yield f'<e{n}/>'
        yield SHEET_END
    write_book(path, parts())


def old_format(path):
    """An OLE2 compound file, as an .xls or a password-protected workbook is."""
    path.write_bytes(b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + bytes(504)
                     + 'EncryptedPackage'.encode('utf-16-le') + bytes(4096))


def open_document(path):
    """An OpenDocument spreadsheet (a zip whose first member names its type)."""
    with zipfile.ZipFile(path, 'w') as book:
        book.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')
        book.writestr('content.xml', '<office:document-content/>')


BOOKS = {
    'declared-4gb.xlsx': declared_4gb,
    'inflates-1.9gb.xlsx': inflates_2gb,
    'shared-20m-strings.xlsx': shared_20m,
    'shared-1mib-x2000.xlsx': shared_1mib_2000,
    'shared-16mib-at-bounds.xlsx': shared_at_bounds,
    'all-bounds-at-once.xlsx': all_bounds,
    'column-zzzzz.xlsx': column_zzzzz,
    'column-xfd-x5000.xlsx': column_xfd_5000,
    'nested-5m.xlsx': nested_5m,
    'row-past-limit.xlsx': row_past_limit,
    'row-1gib.xlsx': endless_row,
    'tag-256mib.xlsx': long_tag,
    'names-4m.xlsx': many_names,
    'old-format.xls': old_format,
    'open-document.ods': open_document,
}

if __name__ == '__main__':
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:] or BOOKS:
        target = folder / name
        if not target.exists() or target.stat().st_size == 0:
            BOOKS[name](target)
        print(target)
