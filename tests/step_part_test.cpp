// Parts of a STEP file handed to the IFC library on their own (import/StepPart.h): a closure holds
// exactly what its roots reach, as written, in the order of the file; a subset cuts references to
// what it leaves out without breaking the grammar. Every part must scan as a file of its own. And
// which products' bodies are written alike on the index (import/BodySignature.h).
#include "import/BodySignature.h"
#include "import/StepPart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string Header = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                           "FILE_NAME('t.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n";
const std::string Trailer = "ENDSEC;\nEND-ISO-10303-21;\n";

std::string File (const std::string& data)
{
    return Header + data + Trailer;
}

// The entity lines of a part (between DATA; and ENDSEC;), after checking that it scans.
std::string DataOf (const std::string& part)
{
    Import::StepIndex index;
    std::string error;
    EXPECT_TRUE (Import::ScanStep (part, &index, &error)) << error << "\n" << part;
    EXPECT_EQ (part.rfind (Header, 0), 0u) << "the file's own header first";
    const size_t data = Header.size (), end = part.rfind (Trailer);
    return end == std::string::npos || end < data ? std::string () : part.substr (data, end - data);
}

std::vector<uint32_t> Positions (const Import::StepIndex& index, const std::vector<int32_t>& ids)
{
    std::vector<uint32_t> out;
    for (const int32_t id : ids)
        out.push_back (static_cast<uint32_t> (index.Find (id)));
    return out;
}

TEST (StepPart, ClosureHoldsWhatItsRootsReachAsWrittenInFileOrder)
{
    const std::string text = File ("#1=IFCPROJECT('p',$,$,$,$,$,$,(#3),$);\n"
                                   "#2=IFCCARTESIANPOINT((0.,0.,0.));\n"
                                   "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
                                   "#4 = IFCAXIS2PLACEMENT3D( #2 /* origin */ ,$,$);\n"
                                   "#9=IFCWALL('w',$,'#1 in a text',$,$,#10,$,$,$);\n"
                                   "#10=IFCLOCALPLACEMENT($,#4);\n"
                                   "#11=IFCDIRECTION((1.,0.,0.));\n");
    Import::StepIndex index;
    std::string error;
    ASSERT_TRUE (Import::ScanStep (text, &index, &error)) << error;
    Import::StepPart part (text, index);
    EXPECT_EQ (DataOf (part.Closure (Positions (index, {9}))), "#2=IFCCARTESIANPOINT((0.,0.,0.));\n"
                                                               "#4 = IFCAXIS2PLACEMENT3D( #2 /* origin */ ,$,$);\n"
                                                               "#9=IFCWALL('w',$,'#1 in a text',$,$,#10,$,$,$);\n"
                                                               "#10=IFCLOCALPLACEMENT($,#4);\n");
    // Roots that share what they reach give it once; a later closure forgets the earlier one.
    EXPECT_EQ (DataOf (part.Closure (Positions (index, {10, 1}))),
               "#1=IFCPROJECT('p',$,$,$,$,$,$,(#3),$);\n"
               "#2=IFCCARTESIANPOINT((0.,0.,0.));\n"
               "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
               "#4 = IFCAXIS2PLACEMENT3D( #2 /* origin */ ,$,$);\n"
               "#10=IFCLOCALPLACEMENT($,#4);\n");
    EXPECT_EQ (DataOf (part.Closure (Positions (index, {11}))), "#11=IFCDIRECTION((1.,0.,0.));\n");
}

TEST (StepPart, SubsetCutsReferencesToWhatItLeavesOut)
{
    struct Case {
        const char* what;
        std::string data;   // #1; #2 to #4 (IFCX()) follow it in the file
        std::vector<int32_t> members;
        std::string part;   // #1 in the part (the members among #2 to #4 follow it)
    };
    const std::string others = "#2=IFCX();\n#3=IFCX();\n#4=IFCX();\n";
    const Case cases[] = {
        {"an attribute becomes $", "#1=IFCA(#2,#3);\n", {1, 2}, "#1=IFCA(#2,$);\n"},
        {"a list loses the item", "#1=IFCA((#2,#3,#4),1.5);\n", {1, 3}, "#1=IFCA((#3),1.5);\n"},
        {"a list may end empty", "#1=IFCA((#2,#3),$);\n", {1}, "#1=IFCA((),$);\n"},
        {"nested lists", "#1=IFCA(((#2,#3),(#4)));\n", {1, 4}, "#1=IFCA(((),(#4)));\n"},
        {"a typed value's reference becomes $", "#1=IFCA((IFCREF(#2),#3));\n", {1, 3}, "#1=IFCA((IFCREF($),#3));\n"},
        {"an undefined id stays as written", "#1=IFCA(#99,#2);\n", {1}, "#1=IFCA(#99,$);\n"},
        {"texts, numbers, enums and binaries stay",
         "#1=IFCA('#2 it''s, (here)',-1.5E-3,.T.,*,\"0F\",#2);\n",
         {1},
         "#1=IFCA('#2 it''s, (here)',-1.5E-3,.T.,*,\"0F\",$);\n"},
        {"blanks and comments go", "#1 = IFCA( #2 /* (#3, */ , ( #3 ,#4 ) );\n", {1, 4}, "#1=IFCA($,(#4));\n"},
        {"a complex instance", "#1=(IFCA(#2)IFCB((#2,#3)));\n", {1, 3}, "#1=(IFCA($)IFCB((#3)));\n"},
        {"left-out entities are not written", "#1=IFCA(#2);\n", {2}, ""},
    };
    for (const Case& c : cases) {
        const std::string text = File (c.data + others);
        Import::StepIndex index;
        std::string error;
        ASSERT_TRUE (Import::ScanStep (text, &index, &error)) << c.what << ": " << error;
        std::vector<bool> member (index.entities.size (), false);
        std::string expected = c.part;
        for (const int32_t id : c.members) {
            member[index.Find (id)] = true;
            if (id != 1)
                expected += "#" + std::to_string (id) + "=IFCX();\n";
        }
        EXPECT_EQ (DataOf (Import::StepPart (text, index).Subset (member)), expected) << c.what;
    }
}

}   // namespace

namespace {

// The library is handed long strings empty (it reads no text of its own, and holds one four times
// over): a 100 MB description cost 1.2 GB. Short strings, and quotes in comments, stay as written.
TEST (StepPart, StringsOverFourKilobytesAreHandedEmpty)
{
    const std::string longText (5000, 'x');
    const std::string text = File ("#1=IFCWALL('w',$,'" + longText + "','it''s',$,$,$,$,$);\n" + "#2=IFCWALL('v',$,'" +
                                   std::string (4096, 'y') + "',$,$,$,$,$,$);\n" +
                                   "#3=IFCWALL('u' /* a quote ' */,$,'" + longText + "',$,$,$,$,$,$);\n");
    Import::StepIndex index;
    std::string error;
    ASSERT_TRUE (Import::ScanStep (text, &index, &error)) << error;
    Import::StepPart part (text, index);
    const std::string expected =
        "#1=IFCWALL('w',$,'','it''s',$,$,$,$,$);\n#2=IFCWALL('v',$,'" + std::string (4096, 'y') + "',$,$,$,$,$,$);\n";
    EXPECT_EQ (DataOf (part.Closure (Positions (index, {1, 2}))), expected);
    EXPECT_EQ (DataOf (part.Subset ({true, true, false})), expected);
    EXPECT_EQ (DataOf (part.Closure (Positions (index, {3}))), "#3=IFCWALL('u' /* a quote ' */,$,'',$,$,$,$,$,$);\n");
}

// Products whose bodies are written alike, ids, names and their own placement aside, share a key;
// anything the conversion reads that differs gives another.
TEST (BodySignature, ProductsShareAKeyOnlyWhenWhatTheirBodyIsMadeOfIsWrittenAlike)
{
    const std::string text =
        File ("#1=IFCOWNERHISTORY($,$,$,.ADDED.,$,$,$,0);\n"
              "#2=IFCCARTESIANPOINT((0.,0.,0.));\n#3=IFCAXIS2PLACEMENT3D(#2,$,$);\n#4=IFCLOCALPLACEMENT($,#3);\n"
              "#5=IFCCARTESIANPOINT((5.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n"
              "#8=IFCOWNERHISTORY($,$,$,.MODIFIED.,$,$,$,1);\n"
              // a box, and the same box written again under other ids, and a deeper one
              "#10=IFCRECTANGLEPROFILEDEF(.AREA.,'P',$,1.,2.);\n#11=IFCEXTRUDEDAREASOLID(#10,#3,#12,3.);\n"
              "#12=IFCDIRECTION((0.,0.,1.));\n#13=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#11));\n"
              "#14=IFCPRODUCTDEFINITIONSHAPE($,$,(#13));\n"
              "#20=IFCRECTANGLEPROFILEDEF(.AREA.,'P',$,1.,2.);\n#21=IFCEXTRUDEDAREASOLID(#20,#3,#22,3.);\n"
              "#22=IFCDIRECTION((0.,0.,1.));\n#23=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#21));\n"
              "#24=IFCPRODUCTDEFINITIONSHAPE($,$,(#23));\n"
              "#31=IFCEXTRUDEDAREASOLID(#20,#3,#22,4.);\n#33=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#31));\n"
              "#34=IFCPRODUCTDEFINITIONSHAPE($,$,(#33));\n"
              "#100=IFCWALL('a',#1,'A',$,$,#4,#14,$,$);\n"
              "#101=IFCWALL('b',#8,'Another name',$,$,#7,#24,$,$);\n"
              "#102=IFCWALL('c',#1,'C',$,$,#4,#34,$,$);\n"
              "#103=IFCBEAM('d',#1,'D',$,$,#4,#14,$,$);\n"
              "#104=IFCWALL('e',#1,'E',$,$,#4,#14,$,$);\n"
              // two openings in #104, in the same place and in another
              "#105=IFCOPENINGELEMENT('o',#1,$,$,$,#106,#14,$,$);\n#106=IFCLOCALPLACEMENT(#4,#3);\n"
              "#107=IFCOPENINGELEMENT('p',#1,$,$,$,#108,#24,$,$);\n#108=IFCLOCALPLACEMENT(#4,#3);\n"
              "#109=IFCOPENINGELEMENT('q',#1,$,$,$,#112,#14,$,$);\n#112=IFCLOCALPLACEMENT(#4,#6);\n"
              "#110=IFCRELVOIDSELEMENT('r',#1,$,$,#104,#105);\n#111=IFCRELVOIDSELEMENT('s',#8,$,$,#104,#107);\n"
              "#113=IFCRELVOIDSELEMENT('t',#1,$,$,#104,#109);\n");
    Import::StepIndex index;
    std::string error;
    ASSERT_TRUE (Import::ScanStep (text, &index, &error)) << error;
    Import::BodySignature signature (text, index);
    struct Body {
        int32_t product;
        std::vector<int32_t> voids;
        bool simple;
    };
    auto key = [&] (const Body& b) {
        return signature.Of (static_cast<uint32_t> (index.Find (b.product)), Positions (index, b.voids), b.simple);
    };
    struct Case {
        const char* what;
        Body a, b;
        bool same;
    };
    const Case cases[] = {
        {"written again under other ids, elsewhere, named otherwise", {100, {}, false}, {101, {}, false}, true},
        {"the same representation", {100, {}, false}, {104, {}, false}, true},
        {"an opening written again under other ids", {104, {110}, false}, {104, {111}, false}, true},
        {"deeper", {100, {}, false}, {102, {}, false}, false},
        {"another class", {100, {}, false}, {103, {}, false}, false},
        {"the coarse tessellation wanted too", {100, {}, false}, {100, {}, true}, false},
        {"an opening cut", {104, {}, false}, {104, {110}, false}, false},
        {"its opening elsewhere", {104, {110}, false}, {104, {113}, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (key (c.a) == key (c.b), c.same);
    }
}

}   // namespace
