# Prints what an independent reader (xlrd) finds in an .xls file, as JSON, for the tests.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
# "summary": only the first and last row's cells, with the number of cells of the sheet.
summary = len(sys.argv) > 2 and sys.argv[2] == "summary"
sheets = []
for sheet in book.sheets():
    cells = []
    count = 0
    for r in range(sheet.nrows):
        if summary:
            count += sum(1 for t in sheet.row_types(r) if t != xlrd.XL_CELL_EMPTY)
            if 0 < r < sheet.nrows - 1:
                continue
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fill = None
            if xf.background.fill_pattern == 1:
                fill = book.colour_map.get(xf.background.pattern_colour_index)
            cells.append({
                "row": r, "col": c, "type": cell.ctype, "value": cell.value,
                "format": book.format_map[xf.format_key].format_str,
                "bold": bool(font.bold), "italic": bool(font.italic),
                "font_color": book.colour_map.get(font.colour_index), "fill": fill,
                "align": xf.alignment.hor_align, "border": xf.border.left_line_style,
            })
    widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
    sheets.append({"name": sheet.name, "count": count if summary else len(cells), "rows": sheet.nrows, "cols": sheet.ncols, "cells": cells,
                   "merged": [list(m) for m in sheet.merged_cells], "widths": widths})
print(json.dumps({"sheets": sheets}))
