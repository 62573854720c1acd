# Writes the small DXF files the import tests read. Run with the system's Python and its ezdxf:
#   /usr/bin/python3 make_fixtures.py
import ezdxf

# A spline given by fit points only, which GDAL cannot read, beside entities it can.
doc = ezdxf.new('R2010')
msp = doc.modelspace()
msp.add_spline(fit_points=[(0, 0), (10, 5), (20, 0), (30, 5)])
msp.add_line((0, 0), (10, 0))
msp.add_circle((5, 5), 2)
msp.add_text('beside', dxfattribs={'insert': (0, 10), 'height': 2})
doc.saveas('fit_spline.dxf')

# A 2010 file: its text is UTF-8 whatever its code page says.
doc = ezdxf.new('R2010')
doc.header['$DWGCODEPAGE'] = 'ANSI_1252'
doc.modelspace().add_mtext('Zürich Ø', dxfattribs={'insert': (0, 0), 'char_height': 2.5})
doc.saveas('utf8_text_r2010.dxf')

# Layers with colours; entities by layer, of their own colour, and on layer 0 inside a block.
doc = ezdxf.new('R2010')
doc.layers.add('Red', color=1)
doc.layers.add('Green', color=3)
msp = doc.modelspace()
msp.add_line((0, 0), (10, 0), dxfattribs={'layer': 'Red'})
msp.add_line((0, 5), (10, 5), dxfattribs={'layer': 'Red', 'color': 5})
mark = doc.blocks.new('Mark')
mark.add_circle((0, 0), 1, dxfattribs={'layer': '0'})
msp.add_blockref('Mark', (20, 20), dxfattribs={'layer': 'Green'})
doc.saveas('layer_colours.dxf')

# Nothing to draw: construction lines only.
doc = ezdxf.new('R2010')
doc.modelspace().add_xline((0, 0), (1, 1))
doc.modelspace().add_ray((0, 0), (1, 0))
doc.saveas('construction_lines_only.dxf')
