// A model to resolve names in: the three project roots, the predefined
// classifiers with the 'import' and 'access' stereotypes, library classes
// (some in library packages), and packages with inheritance, realization,
// ports, enumerations and imports.
#pragma once

#include "ModelFixture.h"

#include <string>

// Fixture that builds a fixed model through ModelRows::Add, using the owner id, type and name, and
// for members and relationships a Use GUID and visibility. A test can therefore reach every road
// of name lookup: members, inheritance, realization, ports, enumeration literals, imports,
// libraries and predefined types.
class TypeModel : public ModelRows {
protected:
    void SetUp() override
    {
        ModelRows::SetUp();
        // Numbering restarts from firstId, so a test that raises firstId and calls SetUp again
        // builds a second model with different ids.
        theNextElementId = firstId;
        predefined = Add(0, "Package", "Predefined");
        for (const char* name : {"Integer", "Float", "Boolean", "Char", "String"})
            Add(predefined, "Class", name);
        importStereotype = Add(predefined, "Stereotype", "import", "Dependency");
        accessStereotype = Add(predefined, "Stereotype", "access", "Dependency");
        library = Add(0, "Package", "Library");
        vector = Add(library, "Class", "Vector");
        project = Add(0, "Syspackage", "Model");
        // The three roots are registered once they exist, before the project's contents are added
        // beneath them.
        SetModelRoots(project, library, predefined);

        geo = Add(project, "Package", "Geo");
        shape = Add(geo, "Class", "Shape");
        // area's Use is the GUID of the predefined Integer. At this point Integer is the only
        // element with that name, so Id finds it unambiguously.
        area = Add(shape, "Attribute", "area", Guid(Id("Integer")), VISIBILITY_PUBLIC);
        Add(shape, "Attribute", "secret", "", VISIBILITY_PRIVATE);
        Add(shape, "Attribute", "kept", "", VISIBILITY_PROTECTED);
        circle = Add(geo, "Class", "Circle");
        Add(circle, "Realization", "", Guid(shape), VISIBILITY_PUBLIC);
        hidden = Add(geo, "Class", "Hidden");
        Add(hidden, "Realization", "", Guid(shape), VISIBILITY_PRIVATE);
        colour = Add(geo, "Enumeration", "Colour");
        Add(colour, "Literal", "Red");

        drawable = Add(geo, "Interface", "Drawable");
        Add(drawable, "Operation", "draw");
        widget = Add(geo, "Class", "Widget");
        const int port = Add(widget, "Port", "p");
        Add(port, "Realized", "", Guid(drawable));

        a = Add(project, "Package", "A");
        b = Add(project, "Package", "B");
        c = Add(project, "Package", "C");
        d = Add(project, "Package", "D");
        // A imports B, B accesses C, and B imports D. From A, D's public classes arrive through an
        // import of an import, but C's classes do not.
        Import(a, b, importStereotype);
        Import(b, c, accessStereotype);
        Import(b, d, importStereotype);
        Add(c, "Class", "InC", "", VISIBILITY_PUBLIC);
        Add(d, "Class", "InD", "", VISIBILITY_PUBLIC);
        Add(d, "Class", "PrivateInD", "", VISIBILITY_PRIVATE);

        // A loaded library: its unit's content in a package named after the file.
        Add(vector, "Attribute", "length");
        const int shapes = Add(library, "Package", "Shapes");
        Add(shapes, "Class", "Point");
        Add(Add(shapes, "Package", "Solids"), "Class", "Cube");
    }

    // Returns the ID of the cursor's first element with this Name. A name that is absent records a
    // failure.
    int Id(const char* name)
    {
        dbTypedCursor<ModelT> cursor(&ModelT::TableInfo);
        EXPECT_GT(cursor.SelectByKey("Name", name), 0) << name;
        return cursor->ID;
    }
    // Adds a Dependency owned by from, with Use naming to and Stereotype naming the import or
    // access stereotype element.
    void Import(int from, int to, int stereotype)
    {
        Add(from, "Dependency", "", Guid(to), 0, Guid(stereotype).c_str());
    }

    // Numbers the model from firstId + 1.
    int firstId = 0;
    // Ids of the elements made in SetUp, used by tests as scopes and as expected match ids.
    int predefined = 0, library = 0, project = 0, vector = 0;
    int importStereotype = 0, accessStereotype = 0;
    int geo = 0, shape = 0, area = 0, circle = 0, hidden = 0, colour = 0, drawable = 0, widget = 0;
    int a = 0, b = 0, c = 0, d = 0;
};
