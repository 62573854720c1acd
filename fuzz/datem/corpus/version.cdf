"SOFTWARE VERSION"
1

"Project Name","Tip Area (mm)","Water Depth"
"H",1000,x

"Date&Time","Pen (m)","Tip (MPa Qc)","Sleeve (MPa)"
#x,#1.000,#5,#0.04
#x,1.000,6,0.05
#x,1.1,7,0.06
