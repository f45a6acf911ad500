#!/usr/bin/env python3
"""Reads the tables that the writers saved with readers that share nothing with them.

read_tables.py fixture DIR   tabla.{txt,csv,htm,rtf,xls,xlsx} of the writers' fixture
read_tables.py large DIR     grande.xls: 100,000 rows on two sheets
Exits 1 with the differences found.
"""
import csv
import datetime
import decimal
import glob
import html.parser
import os
import re
import subprocess
import sys
import tempfile

import openpyxl
import xlrd

CAPTIONS = ["Concepto", "Monto", "Fecha", "Código", "Número"]
LEAP = datetime.date(2024, 2, 29)
# concept, cents (None: no amount), date, code, number
ROWS = [
    ('coma, "comillas"\r\nlínea\ttab', 0, LEAP, "000123", 1),
    ("Ñandú", -1, LEAP, "=1+1", 2),
    ("€ y 😀", 123456789, None, "<b>&", 3),
    ("<b>&", 999999999999999, LEAP, "-5", 4),
    ("=1+1", None, None, "@x", 5),
]
FOOTER_CENTS = 1000000123456787
problems = []


def check(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: {got!r} != {wanted!r}")


def shown(cents):
    if cents is None:
        return ""
    sign = "-" if cents < 0 else ""
    whole, frac = divmod(abs(cents), 100)
    return sign + (f"{whole:,}" if whole else "") + f".{frac:02d}"


def plain(cents):
    return "" if cents is None else f"{decimal.Decimal(cents) / 100:.2f}"


def guarded(text):
    return "'" + text if text[:1] in "=+-@" else text


def read_csv(d):
    with open(os.path.join(d, "tabla.csv"), encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    check("csv captions", rows[0], CAPTIONS)
    check("csv rows", len(rows), len(ROWS) + 1)
    for got, (concept, cents, date, code, number) in zip(rows[1:], ROWS):
        check("csv row", got, [guarded(concept), plain(cents),
                               date.strftime("%Y/%m/%d") if date else "", guarded(code), str(number)])


def check_sheet_rows(what, cells):
    """cells: rows of (value, kind) as a spreadsheet reader gives them."""
    check(what + " captions", [v for v, _ in cells[0]], CAPTIONS)
    for got, (concept, cents, date, code, number) in zip(cells[1:], ROWS):
        # Office Open XML writes a CR as "_x000D_", which openpyxl leaves as it is.
        check(what + " concept", (got[0][0].replace("_x000D_", "\r"), got[0][1]), (concept, "s"))
        if cents is None:
            check(what + " empty amount", got[1][0] in (None, ""), True)
        else:
            check(what + " amount", (round(got[1][0] * 100), got[1][1]), (cents, "n"))
        check(what + " date", got[2], (date, "d") if date else got[2])
        check(what + " code", got[3], (code, "s"))
        check(what + " number", got[4], (number, "n"))
    footer = cells[len(ROWS) + 1]
    check(what + " footer", (footer[0][0], round(footer[1][0] * 100)), ("Totales", FOOTER_CENTS))


def read_xls(d):
    book = xlrd.open_workbook(os.path.join(d, "tabla.xls"), formatting_info=True)
    sheet = book.sheet_by_index(0)
    cells = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                row.append((cell.value, "s"))
            elif cell.ctype == xlrd.XL_CELL_DATE:
                row.append((xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).date(), "d"))
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append((int(cell.value) if c == 4 else cell.value, "n"))
            else:
                row.append((None, ""))
        cells.append(row)
    check_sheet_rows("xls", cells)
    money = book.format_map[book.xf_list[sheet.cell_xf_index(1, 1)].format_key].format_str
    check("xls money format", money, "#,##0.00")


def read_xlsx(d):
    sheet = openpyxl.load_workbook(os.path.join(d, "tabla.xlsx")).worksheets[0]
    cells = []
    for row in sheet.iter_rows():
        out = []
        for c, cell in enumerate(row):
            if cell.value is None:
                out.append((None, ""))
            elif cell.is_date:
                out.append((cell.value.date(), "d"))
            elif cell.data_type == "n":
                out.append((cell.value, "n"))
            else:
                out.append((cell.value, cell.data_type))
        cells.append(out)
    check_sheet_rows("xlsx", cells)
    check("xlsx money format", sheet.cell(2, 2).number_format, "#,##0.00")
    check("xlsx date format", sheet.cell(2, 3).number_format, "yyyy/mm/dd")


def libreoffice_csv(path, out):
    """Every sheet of a workbook as LibreOffice reads it, one CSV file each: the values
    themselves, not as shown (LibreOffice shows no more than 15 significant digits)."""
    profile = tempfile.mkdtemp()
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1",
                    "--outdir", out, path], check=True, capture_output=True, timeout=300)
    base = os.path.splitext(os.path.basename(path))[0]
    files = sorted(glob.glob(os.path.join(out, base + "*.csv")),
                   key=lambda p: (len(p), p))
    sheets = []
    for f in files:
        with open(f, encoding="utf-8", newline="") as fh:
            sheets.append(list(csv.reader(fh)))
    return sheets


def read_libreoffice(d):
    for name in ("tabla.xls", "tabla.xlsx"):
        out = tempfile.mkdtemp()
        rows = libreoffice_csv(os.path.join(d, name), out)[0]
        check(name + " by LibreOffice captions", rows[0], CAPTIONS)
        for got, (concept, cents, date, code, number) in zip(rows[1:], ROWS):
            amount = None if got[1] == "" else round(decimal.Decimal(got[1]) * 100)
            day = datetime.datetime.strptime(got[2], "%m/%d/%Y").date() if got[2] else None
            check(name + " by LibreOffice", [got[0].replace("\r\n", "\n"), amount, day] + got[3:5],
                  [concept.replace("\r\n", "\n"), cents, date, code, str(number)])


class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell, self.title, self.in_title = [], None, "", False

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "title":
            self.in_title = True

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None
        elif tag == "title":
            self.in_title = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.in_title:
            self.title += data


def shown_row(concept, cents, date, code, number):
    return [concept, shown(cents), date.strftime("%Y/%m/%d") if date else "", code, str(number)]


def read_html(d):
    parser = Cells()
    with open(os.path.join(d, "tabla.htm"), encoding="utf-8", newline="") as f:
        parser.feed(f.read())
    check("html title", parser.title, "Movimiento Cuentas")
    check("html captions", parser.rows[0], CAPTIONS)
    for got, row in zip(parser.rows[1:], ROWS):
        check("html row", got, shown_row(*row))
    check("html footer", parser.rows[-1][:2], ["Totales", shown(FOOTER_CENTS)])


def read_rtf(d):
    # unrtf's text output writes every character beyond ASCII as one "?".
    text = subprocess.run(["unrtf", "--text", os.path.join(d, "tabla.rtf")], check=True,
                          capture_output=True).stdout.decode("ascii")
    cells = [c.strip() for c in text.replace("\n", "\t").split("\t") if c.strip()]
    ascii_only = lambda s: "".join(c if ord(c) < 128 else "?" for c in s)
    wanted = ["Concepto", "Monto", "Fecha", "C?digo", "N?mero"]
    for concept, cents, date, code, number in ROWS:
        wanted += re.split(r"\r\n|\t", ascii_only(concept)) + [shown(cents), code, str(number)]
    wanted += ["?and?", "? y ??", "Totales", shown(FOOTER_CENTS), "2024/02/29"]
    for value in wanted:
        if value and not any(value in c for c in cells):
            problems.append(f"rtf: {value!r} not found")


def read_large(d):
    path = os.path.join(d, "grande.xls")
    book = xlrd.open_workbook(path)
    check("sheets", book.nsheets, 2)
    seen = []
    for sheet in book.sheets():
        check(sheet.name + " captions", sheet.row_values(0)[:3], ["Fila", "Concepto", "Monto"])
        for r in range(1, sheet.nrows):
            n = int(sheet.cell_value(r, 0))
            seen.append(n)
            if n % 9973 == 0:
                check("concept", sheet.cell_value(r, 1), f"Consignación número {n}")
                check("amount", round(sheet.cell_value(r, 2) * 100), n * 123456)
                check("note", sheet.cell_value(r, 7), f"Ñ€ {n}")
    check("rows", seen, list(range(1, 100001)))
    sheets = libreoffice_csv(path, tempfile.mkdtemp())
    check("LibreOffice sheets", len(sheets), 2)
    seen = []
    for rows in sheets:
        check("LibreOffice captions", rows[0][:2], ["Fila", "Concepto"])
        seen += [int(r[0].replace(",", "").split(".")[0]) for r in rows[1:]]
    check("LibreOffice rows", seen, list(range(1, 100001)))


def main():
    what, d = sys.argv[1], sys.argv[2]
    if what == "fixture":
        for reader in (read_csv, read_xls, read_xlsx, read_html, read_rtf, read_libreoffice):
            reader(d)
    else:
        read_large(d)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


main()
