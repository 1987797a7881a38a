#!/usr/bin/env python3
"""An IFC4 file of one terrain (IfcGeographicElement) whose body is one IfcTriangulatedFaceSet of
TRIANGLES triangles over a square grid with random heights (fixed seed: the same file every time).

    ifc_faceset.py TRIANGLES OUT.ifc [STRING_BYTES]

With STRING_BYTES, the terrain's description is a string that long instead (scripts/bench's
memory check of one long string)."""
import sys, random
tri = int(sys.argv[1]); out = sys.argv[2]
description = "'" + 'x' * int(sys.argv[3]) + "'" if len(sys.argv) > 3 else '$'
n = 2
while 2 * (n - 1) ** 2 < tri: n += 1
rnd = random.Random(1)
f = open(out, 'w')
f.write("""ISO-10303-21;
HEADER;
FILE_DESCRIPTION(('ViewDefinition [DesignTransferView]'),'2;1');
FILE_NAME('faces.ifc','2026-12-13T00:00:00',('Tessera'),('Tessera'),'generated','generated','');
FILE_SCHEMA(('IFC4'));
ENDSEC;
DATA;
#1=IFCPROJECT('0TessFaceSetProj00001',$,'Face set',$,$,$,$,(#4),#2);
#2=IFCUNITASSIGNMENT((#3));
#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);
#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#5,$);
#5=IFCAXIS2PLACEMENT3D(#6,$,$);
#6=IFCCARTESIANPOINT((0.,0.,0.));
#8=IFCBUILDINGSTOREY('0TessFaceSetStry00001',$,'Ground floor',$,$,#9,$,$,.ELEMENT.,0.);
#9=IFCLOCALPLACEMENT($,#5);
#20=IFCCARTESIANPOINTLIST3D((""")
f.write(",".join("(%d.,%d.,%.3f)" % (i, j, rnd.random()) for i in range(n) for j in range(n)))
f.write("));\n#21=IFCTRIANGULATEDFACESET(#20,$,.F.,(")
ts = []
for i in range(n - 1):
    for j in range(n - 1):
        a = i * n + j + 1; b = a + 1; c = a + n; d = c + 1
        ts.append("(%d,%d,%d)" % (a, c, b)); ts.append("(%d,%d,%d)" % (b, c, d))
f.write(",".join(ts[:tri]))
f.write("""),$);
#22=IFCSHAPEREPRESENTATION(#4,'Body','Tessellation',(#21));
#23=IFCPRODUCTDEFINITIONSHAPE($,$,(#22));
#24=IFCGEOGRAPHICELEMENT('0TessFaceSetTerr00001',$,'Terrain',""" + description + """,$,#9,#23,$,.TERRAIN.);
#25=IFCRELCONTAINEDINSPATIALSTRUCTURE('0TessFaceSetCont00001',$,$,$,(#24),#8);
ENDSEC;
END-ISO-10303-21;
""")
