#!/usr/bin/python3
"""Reads a workbook with openpyxl and prints what the tests check, as JSON: the sheets in order,
each with its cells (position, kind, value, number format id and text, bold), column widths,
frozen pane and print setup. The file is opened as a stream, so its extension plays no part:
only its contents make it a workbook."""
import datetime
import json
import sys

import openpyxl
from openpyxl.styles.numbers import BUILTIN_FORMATS_REVERSE
from openpyxl.utils.datetime import to_excel


def cell_json(cell):
    value = cell.value
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        kind, serial, value = "date", to_excel(value), value.isoformat()
    elif isinstance(value, bool):
        kind, serial = "bool", None
    elif isinstance(value, (int, float)):
        kind, serial = "number", value
    else:
        kind, serial = "text", None
    return {"row": cell.row - 1, "col": cell.column - 1, "kind": kind, "value": value, "serial": serial,
            "format": BUILTIN_FORMATS_REVERSE.get(cell.number_format, -1), "numberFormat": cell.number_format,
            "bold": bool(cell.font.b)}


def print_json(ws):
    setup = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr
    return {"landscape": setup.orientation == "landscape", "paper": int(setup.paperSize or 0),
            "fitToPage": bool(fit is not None and fit.fitToPage),
            "fitToWidth": int(setup.fitToWidth if setup.fitToWidth is not None else 1),
            "fitToHeight": int(setup.fitToHeight if setup.fitToHeight is not None else 1),
            "titleRows": (ws.print_title_rows or "").replace("$", "")}


def main(path):
    with open(path, "rb") as stream:
        book = openpyxl.load_workbook(stream)
        sheets = []
        for ws in book.worksheets:
            cells = [cell_json(c) for row in ws.iter_rows() for c in row if c.value is not None]
            widths = {key: dim.width for key, dim in ws.column_dimensions.items() if dim.customWidth}
            sheets.append({"name": ws.title, "cells": cells, "widths": widths, "freeze": ws.freeze_panes or "",
                           "print": print_json(ws)})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
