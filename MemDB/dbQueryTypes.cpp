// Type rules of the query compiler: the node each construct becomes, with
// implicit conversions, literal folding and the rewritings that prepare
// conditions for index use (constants to the right of relations, LIKE with a
// literal pattern reduced to equality or substring search).
#include "MemDB/dbQueryCompiler.h"

#include "MemDB/dbEngine.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbQueryToken.h"
#include "MemDB/dbTableInfo.h"

#include <cstring>
#include <utility>

namespace {

// Error codes that RelationNode returns through its out parameter instead of reporting. Relation
// turns each code into a message at an operand's position, while Equality ignores them so that In
// can report with its own wording.
enum RelationError { relOk, relBadLeft, relBadRight, relRefOrder, relBoolOrder, relRawField };

// Gives the relation that holds when the operands are swapped: a > b is b < a, and a >= b is b <=
// a. Equality and inequality are symmetric, so they come back unchanged.
int Mirror(int rel)
{
    switch (rel) {
      case relGt: return relLt;
      case relGe: return relLe;
      case relLt: return relGt;
      case relLe: return relGe;
      default: return rel;
    }
}

bool IsNumber(const dbOpNode* n)
{
    // Only the two numeric expression types; a boolean is not a number here.
    return n->type == exInteger || n->type == exReal;
}

}  // namespace

// Builds an inner node whose depth is one more than its deepest operand, and records it in made.
// For OR and AND, a right operand deeper than the left counts one level less. With a at depth 1
// and an AND chain b at depth 5, the new node gets depth 5, not 6, so long chains never reach
// maxDepth. This case reads b->depth, so OR and AND nodes need both operands.
dbOpNode* dbQueryCompiler::Node(int kind, int type, dbOpNode* a, dbOpNode* b, dbOpNode* c)
{
    int depth = 0;
    for (dbOpNode* operand : {a, b, c})
        if (operand != nullptr && operand->depth > depth)
            depth = operand->depth;
    // The interpreter walks the right spine of OR and AND chains in a loop.
    if ((kind == dbOr || kind == dbAnd) && b->depth > a->depth)
        depth = b->depth - 1;
    // The depth check comes before the allocation, so an expression that is too deep leaves no new
    // node behind.
    if (depth + 1 > maxDepth)
        ErrorAtLast("Expression is too complex");
    dbOpNode* node = dbNewNode(kind, type);
    // Every node this compiler allocates, copies included, goes into made.
    made.push_back(node);
    node->op[0] = a;
    node->op[1] = b;
    node->op[2] = c;
    node->depth = static_cast<uint16_t>(depth + 1);
    return node;
}

void dbQueryCompiler::Free(dbOpNode* node)
{
    dbFreeNode(node);
}

void dbQueryCompiler::FreeTree(dbOpNode* node)
{
    dbDestroyTree(node);
}

// Copies a subtree and then records every node of the copy in made, just as Node does for the
// nodes it builds.
dbOpNode* dbQueryCompiler::CopyTree(const dbOpNode* node)
{
    dbOpNode* copy = dbCopyTree(node);
    std::vector<dbOpNode*> pending{copy};
    while (!pending.empty()) {
        dbOpNode* n = pending.back();
        pending.pop_back();
        // The inner loop follows each node's last operand, and only the other operands go on the
        // pending list, so a long OR/AND right spine does not grow it. Operands are counted by
        // kind because literals keep their values in the same union as op, and reading those bytes
        // as pointers would go astray.
        for (; n != nullptr; n = dbNodeOperandCount(n->kind) > 0 ? n->op[dbNodeOperandCount(n->kind) - 1] : nullptr) {
            made.push_back(n);
            // Stacks every operand except the last, which the enclosing loop visits next.
            for (int i = 0; i + 1 < dbNodeOperandCount(n->kind); i++)
                pending.push_back(n->op[i]);
        }
    }
    return copy;
}

dbOpNode* dbQueryCompiler::IntLiteral(int64_t value)
{
    dbOpNode* node = Node(dbIntLiteral, exInteger);
    node->ivalue = value;
    return node;
}

// Promotes an integer operand to real. An integer literal is folded in place (7 becomes 7.0 in the
// same node); any other integer expression is wrapped in a conversion node. Reals and other types
// come back unchanged, so callers check the type first.
dbOpNode* dbQueryCompiler::ToReal(dbOpNode* node)
{
    if (node->kind == dbIntLiteral) {
        node->kind = dbRealLiteral;
        node->type = exReal;
        node->rvalue = static_cast<double>(node->ivalue);
        return node;
    }
    if (node->type == exInteger)
        return Node(dbIntToReal, exReal, node);
    return node;
}

// Turns a parenthesised list into a rectangle literal. The list is a chain of cells holding the
// element in op[0] and the next cell in op[1]. There must be exactly four integer or real
// literals, each fitting int32; reals are truncated towards zero, so (1, 2.7, -3.9, 4) gives 1, 2,
// -3, 4.
dbOpNode* dbQueryCompiler::ListToRectangle(dbOpNode* list)
{
    int32_t coord[4];
    int n = 0;
    for (dbOpNode* e = list; e != nullptr; e = e->op[1]) {
        dbOpNode* v = e->op[0];
        // A non-literal element, an integer outside int32, or a real whose truncation falls
        // outside int32 fails this test.
        bool fits = v->kind == dbIntLiteral ? dbIntFits<int32_t>(v->ivalue)
                  : v->kind == dbRealLiteral && dbRealFits<int32_t>(v->rvalue);
        // Testing n == 4 before the store keeps a fifth element from writing past coord.
        if (n == 4 || !fits)
            ErrorAtLast("Bad rectangle constant");
        coord[n++] = v->kind == dbIntLiteral ? static_cast<int32_t>(v->ivalue)
                                             : static_cast<int32_t>(v->rvalue);
    }
    if (n != 4)
        ErrorAtLast("Bad rectangle constant");
    // The list cells and their literals are released only after their values have been copied out.
    FreeTree(list);
    dbOpNode* rect = Node(dbRectLiteral, exRectangle);
    std::memcpy(rect->rect, coord, sizeof coord);
    return rect;
}

// Two booleans become logical OR/AND. Two integers become the bitwise forms. Any other pair is
// reported at the right operand.
dbOpNode* dbQueryCompiler::Logical(int token, dbOpNode* a, dbOpNode* b, int bStart)
{
    if (a->type == exBoolean && b->type == exBoolean)
        return Node(token == tkOr ? dbOr : dbAnd, exBoolean, a, b);
    if (a->type == exInteger && b->type == exInteger)
        return Node(token == tkOr ? dbIntOr : dbIntAnd, exInteger, a, b);
    ErrorAtStart(token == tkOr ? "Bad operands for OR operator" : "Bad operands for AND operator",
                 bStart);
}

// Checks run in this order: strings and rectangles (for + and - only), then real promotion, then
// the integer case. A string or rectangle under * or / therefore falls through to the numeric
// checks and is reported there.
dbOpNode* dbQueryCompiler::Arithmetic(int token, dbOpNode* a, dbOpNode* b, int aStart, int bStart)
{
    if (token == tkAdd || token == tkSub) {
        if (a->type == exString && b->type == exString) {
            if (token == tkSub)
                ErrorAtStart("Operation - is not defined for strings", bStart);
            return Node(dbConcat, exString, a, b);
        }
        if (a->type == exRectangle || b->type == exRectangle) {
            // A reference to whichever operand is not the rectangle, so the list conversion below
            // replaces that operand in a or b itself.
            dbOpNode*& other = a->type == exRectangle ? b : a;
            if (other->type != exRectangle && other->type != exList)
                ErrorAtStart("Rectangle can be added only with rectangle", bStart);
            if (token == tkSub)
                ErrorAtStart("Operation - is not defined for rectangles", bStart);
            if (other->type == exList)
                other = ListToRectangle(other);
            return Node(dbRectAdd, exRectangle, a, b);
        }
    }
    if (a->type == exReal || b->type == exReal) {
        if (!IsNumber(a))
            ErrorAtStart("operands of arithmetic operators should be of integer or real type", aStart);
        if (!IsNumber(b))
            ErrorAtStart("operands of arithmetic operator should be of integer or real type", bStart);
        if (token == tkPower) {
            // Here a must be real. An integer exponent stays an integer, so only the base is real.
            if (b->type == exInteger)
                return Node(dbRealPowInt, exReal, a, b);
            return Node(dbRealPow, exReal, ToReal(a), b);
        }
        int kind = token == tkAdd ? dbRealAdd : token == tkSub ? dbRealSub
                 : token == tkMul ? dbRealMul : dbRealDiv;
        return Node(kind, exReal, ToReal(a), ToReal(b));
    }
    if (a->type != exInteger || b->type != exInteger)
        ErrorAtStart("operands of arithmentic operator should be of integer or real type", bStart);
    // Any token other than +, -, * or / reaching this point is taken as power.
    int kind = token == tkAdd ? dbIntAdd : token == tkSub ? dbIntSub : token == tkMul ? dbIntMul
             : token == tkDiv ? dbIntDiv : dbIntPow;
    return Node(kind, exInteger, a, b);
}

// Picks the node family from the operand types and adds rel to its base. For x > 2.5 with integer
// x, x is wrapped in dbIntToReal and the kind is dbRealRel + relGt. On failure it returns null and
// sets *error; on success *error stays relOk.
dbOpNode* dbQueryCompiler::RelationNode(int rel, dbOpNode* a, dbOpNode* b, int* error)
{
    *error = relOk;
    if (a->type == exReal || b->type == exReal) {
        if (!IsNumber(a)) {
            *error = relBadLeft;
            return nullptr;
        }
        if (!IsNumber(b)) {
            *error = relBadRight;
            return nullptr;
        }
        return Node(dbRealRel + rel, exBoolean, ToReal(a), ToReal(b));
    }
    if (a->type == exInteger && b->type == exInteger)
        return Node(dbIntRel + rel, exBoolean, a, b);
    if (a->type == exString && b->type == exString)
        return Node(dbStrRel + rel, exBoolean, a, b);
    if ((a->type == exRectangle && (b->type == exRectangle || b->type == exList))
        || (a->type == exList && b->type == exRectangle)) {
        if (a->type == exList)
            a = ListToRectangle(a);
        if (b->type == exList)
            b = ListToRectangle(b);
        return Node(dbRectRel + rel, exBoolean, a, b);
    }
    // An integer on either side is converted to a reference, so either operand order compares
    // references.
    if ((a->type == exReference && (b->type == exReference || b->type == exInteger))
        || (b->type == exReference && a->type == exInteger)) {
        if (rel != relEq && rel != relNe) {
            *error = relRefOrder;
            return nullptr;
        }
        if (a->type == exInteger)
            a = Node(dbIntToRef, exReference, a);
        if (b->type == exInteger)
            b = Node(dbIntToRef, exReference, b);
        return Node(dbRefRel + rel, exBoolean, a, b);
    }
    if (a->type == exBoolean && b->type == exBoolean) {
        if (rel != relEq && rel != relNe) {
            *error = relBoolOrder;
            return nullptr;
        }
        return Node(dbBoolRel + rel, exBoolean, a, b);
    }
    if (a->type == exRawBinary && b->type == exRawBinary) {
        // At least one side must be a field load, because only a field can give the stored size
        // and comparator the raw comparison needs. The left side is tried first.
        const dbOpNode* load = a->IsLoad() ? a : b->IsLoad() ? b : nullptr;
        if (load == nullptr) {
            *error = relRawField;
            return nullptr;
        }
        dbOpNode* node = Node(dbRawRel + rel, exBoolean, a, b);
        // For raw relations, offs carries the field's stored size, and the comparator is the
        // field's own.
        node->offs = static_cast<uint16_t>(load->load.field->dbsSize);
        node->comparator = load->load.field->comparator;
        return node;
    }
    // If the left operand has a type relations accept, the mismatch is blamed on the right
    // operand; otherwise it is blamed on the left.
    bool leftFits = IsNumber(a) || a->type == exString;
    *error = leftFits ? relBadRight : relBadLeft;
    return nullptr;
}

// Reports RelationNode's errors at the operand that caused them. It then moves a constant left
// operand to the right, which is where the compiler keeps constants.
dbOpNode* dbQueryCompiler::Relation(int rel, dbOpNode* a, dbOpNode* b, int aStart, int bStart)
{
    int error;
    dbOpNode* node = RelationNode(rel, a, b, &error);
    switch (error) {
      case relBadLeft:
        ErrorAtStart("operands of relation operator should be of intger, real or string type", aStart);
      case relBadRight:
        ErrorAtStart("operands of relation operator should be of intger, real or string type", bStart);
      case relRefOrder:
        ErrorAtStart("References can be checked only for equality", aStart);
      case relBoolOrder:
        ErrorAtStart("Boolean variables can be checked only for equality", aStart);
      case relRawField:
        ErrorAtLast("Operations with raw binary types should include at least one record field");
      default:
        break;
    }
    if (node->op[0]->IsConstant()) {
        std::swap(node->op[0], node->op[1]);
        // Swapping needs the mirrored relation in the same family. 5 < x has kind dbIntRel + relLt
        // = 106, and 106 - 4 + 2 = 104 = dbIntRel + relGt gives x > 5.
        node->kind = static_cast<uint8_t>(node->kind - rel + Mirror(rel));
    }
    return node;
}

// An equality test that reports nothing: it returns null when the types do not match. It also
// leaves the operand order as given.
dbOpNode* dbQueryCompiler::Equality(dbOpNode* a, dbOpNode* b)
{
    int error;
    return RelationNode(relEq, a, b, &error);
}

// If any of the three operands is real, all three must be numbers and are promoted to real. Each
// non-number is reported at its own position. Otherwise all three must share the integer, string
// or raw binary type.
dbOpNode* dbQueryCompiler::Between(dbOpNode* v, dbOpNode* lo, dbOpNode* hi, int vStart,
                                   int loStart, int hiStart)
{
    if (v->type == exReal || lo->type == exReal || hi->type == exReal) {
        dbOpNode** operands[3] = {&v, &lo, &hi};
        int starts[3] = {vStart, loStart, hiStart};
        for (int i = 0; i < 3; i++) {
            if (!IsNumber(*operands[i]))
                ErrorAtStart("operand of BETWEEN operator should be of integer, real or string type",
                             starts[i]);
            *operands[i] = ToReal(*operands[i]);
        }
        return Node(dbRealBetween, exBoolean, v, lo, hi);
    }
    if (v->type == exInteger && lo->type == exInteger && hi->type == exInteger)
        return Node(dbIntBetween, exBoolean, v, lo, hi);
    if (v->type == exString && lo->type == exString && hi->type == exString)
        return Node(dbStrBetween, exBoolean, v, lo, hi);
    if (v->type == exRawBinary && lo->type == exRawBinary && hi->type == exRawBinary) {
        // For raw BETWEEN only the tested value can supply the field size and comparator, so it
        // must be a field load.
        if (!v->IsLoad())
            ErrorAtLast("Operations with raw binary types should include at least one record field");
        dbOpNode* node = Node(dbRawBetween, exBoolean, v, lo, hi);
        node->offs = static_cast<uint16_t>(v->load.field->dbsSize);
        node->comparator = v->load.field->comparator;
        return node;
    }
    ErrorAtStart("operands of BETWEEN operator should be of integer, real or string type", vStart);
}

// LIKE with an escape is always general. A literal pattern without an escape is reduced where it
// can be: with no wildcard it becomes string equality, and in the form %text% it becomes a
// substring search. Other patterns, such as a%, %a or %a_b%, stay general LIKE.
dbOpNode* dbQueryCompiler::Like(dbOpNode* subject, dbOpNode* pattern, dbOpNode* escape, int start)
{
    if (subject->type != exString || pattern->type != exString)
        ErrorAtStart("operands of LIKE operator should be of string type", start);
    if (escape != nullptr)
        return Node(dbLikeEscape, exBoolean, subject, pattern, escape);
    if (pattern->kind == dbStrLiteral) {
        char* p = pattern->str.chars;
        // n is the pattern's character count, since len counts the terminating NUL.
        size_t n = static_cast<size_t>(pattern->str.len) - 1;
        size_t w = std::strcspn(p, "%_");
        if (w == n)
            return Node(dbStrRel + relEq, exBoolean, subject, pattern);
        // Worked case "%abc%": w is 0, and w2 = 1 + strcspn("abc%") = 4, which equals n - 1 for n
        // = 5, with p[4] == '%'.
        if (w == 0 && p[0] == '%') {
            size_t w2 = 1 + std::strcspn(p + 1, "%_");
            if (w2 == n - 1 && p[w2] == '%') {
                // The literal's text is rewritten in place: "%abc%" becomes "abc" and len goes
                // from 6 to 4. The pattern then becomes the left operand of the substring test.
                // "%%" reduces to the empty string the same way.
                std::memmove(p, p + 1, n - 2);
                p[n - 2] = '\0';
                pattern->str.len -= 2;
                return Node(dbInString, exBoolean, pattern, subject);
            }
        }
    }
    return Node(dbLike, exBoolean, subject, pattern);
}

// Gives the stored type code of an array's elements. For a field load it comes from the field's
// components. For a bound array variable it comes from the fragment kind, and only reference, int4
// and int8 arrays are recognised. Anything else gives -1, which In treats as a type mismatch.
int dbQueryCompiler::ArrayElementType(const dbOpNode* node) const
{
    if (node->IsLoad())
        return node->load.field->components->type;
    switch (node->kind - dbVariable) {
      case dbFragArrayOfRef: case dbFragArrayPtrOfRef: return dbFieldInfo::tpReference;
      case dbFragArrayOfInt4: case dbFragArrayPtrOfInt4: return dbFieldInfo::tpInt4;
      case dbFragArrayOfInt8: case dbFragArrayPtrOfInt8: return dbFieldInfo::tpInt8;
      default: return -1;
    }
}

// Chooses the test from the right operand's type: substring search, rectangle containment, array
// membership, or a list of alternatives. Any other type is reported at the right operand.
dbOpNode* dbQueryCompiler::In(dbOpNode* a, dbOpNode* b, int bStart)
{
    switch (b->type) {
      case exString:
        if (a->type != exString)
            ErrorAtLast("Left operand of IN expression hasn't string type");
        return Node(dbInString, exBoolean, a, b);
      case exRectangle:
        if (a->type == exRectangle) {
            // The same containment written with the constant on the right: a constant a gives b >=
            // a, the mirror of a <= b.
            if (a->IsConstant())
                return Node(dbRectRel + relGe, exBoolean, b, a);
            return Node(dbRectRel + relLe, exBoolean, a, b);
        }
        if (a->type == exList)
            return Node(dbRectRel + relGe, exBoolean, b, ListToRectangle(a));
        ErrorAtLast("Left operand of IN expression hasn't rectangle type");
      case exArray: {
        int element = ArrayElementType(b);
        bool fits;
        switch (element) {
          case dbFieldInfo::tpBool: fits = a->type == exBoolean; break;
          case dbFieldInfo::tpInt1: case dbFieldInfo::tpInt2: case dbFieldInfo::tpInt4:
          case dbFieldInfo::tpInt8: fits = a->type == exInteger; break;
          // Real array elements need a real operand; an integer is not promoted here.
          case dbFieldInfo::tpReal4: case dbFieldInfo::tpReal8: fits = a->type == exReal; break;
          case dbFieldInfo::tpString: fits = a->type == exString; break;
          case dbFieldInfo::tpReference:
            fits = a->type == exReference || a->type == exInteger;
            if (a->type == exInteger)
                a = Node(dbIntToRef, exReference, a);
            break;
          case dbFieldInfo::tpRectangle:
            fits = a->type == exRectangle || a->type == exList;
            if (a->type == exList)
                a = ListToRectangle(a);
            break;
          default: fits = false;
        }
        if (!fits)
            ErrorAtLast("Type of selective expression of IN operator doesn't match type of the array");
        // Rectangles have their own kind. Every other element type code is added to dbInArray.
        int kind = element == dbFieldInfo::tpRectangle ? dbInArrayRectangle : dbInArray + element;
        return Node(kind, exBoolean, a, b);
      }
      // A rectangle on the left reads the list as the four coordinates of a rectangle. Otherwise
      // the list is a set of alternatives, each compared by equality with the subject.
      case exList: {
        if (a->type == exRectangle)
            return Node(dbRectRel + relLe, exBoolean, a, ListToRectangle(b));
        std::vector<dbOpNode*> elements;
        bool anyReal = false;
        for (dbOpNode* e = b; e != nullptr; e = e->op[1]) {
            elements.push_back(e);
            anyReal |= e->op[0]->type == exReal;
        }
        // Mixed integers and reals compare as reals throughout.
        if (anyReal && a->type == exInteger)
            for (dbOpNode* e : elements)
                e->op[0] = ToReal(e->op[0]);
        // Each equality test needs its own subject, because a node has only one parent. The first
        // test takes a itself and the others take copies.
        std::vector<dbOpNode*> subjects{a};
        for (size_t i = 1; i < elements.size(); i++)
            subjects.push_back(CopyTree(a));
        std::vector<dbOpNode*> tests;
        for (size_t i = 0; i < elements.size(); i++) {
            dbOpNode* test = Equality(subjects[i], elements[i]->op[0]);
            if (test == nullptr) {
                message = "Expression " + std::to_string(i + 1)
                        + " in right part of IN operator have incompatible type";
                // Elements are counted from 1 in the message: a mismatch in the second element
                // gives "Expression 2".
                ErrorAtLast(message.c_str());
            }
            tests.push_back(test);
        }
        // Only the list cells are released here; the element expressions are now operands of the
        // tests.
        for (dbOpNode* e : elements)
            Free(e);
        // The tests are joined into a right-nested chain, t0 OR (t1 OR t2) for three elements,
        // which is the shape Node's depth rule counts cheaply. A single element gives its test
        // alone.
        dbOpNode* result = tests.back();
        for (size_t i = tests.size() - 1; i-- > 0;)
            result = Node(dbOr, exBoolean, tests[i], result);
        return result;
      }
      default:
        ErrorAtStart("List of expressions or array expected", bStart);
    }
}

// A list operand becomes a rectangle literal on the right. With two rectangles a constant left
// operand is swapped to the right, and the kind is left unchanged.
dbOpNode* dbQueryCompiler::Overlaps(dbOpNode* a, dbOpNode* b, int start)
{
    if (a->type == exList && b->type == exRectangle)
        return Node(dbRectOverlaps, exBoolean, b, ListToRectangle(a));
    if (a->type == exRectangle && b->type == exList)
        return Node(dbRectOverlaps, exBoolean, a, ListToRectangle(b));
    if (a->type != exRectangle || b->type != exRectangle)
        ErrorAtStart("operands of OVERLAPS operator should be of rectangle type", start);
    if (a->IsConstant())
        std::swap(a, b);
    return Node(dbRectOverlaps, exBoolean, a, b);
}

dbOpNode* dbQueryCompiler::Function(int token)
{
    // Takes the argument's start position before parsing it, so errors point at the argument.
    int at = NextStart();
    dbOpNode* arg = Term();
    dbOpNode* node = nullptr;
    switch (token) {
      case tkLength:
        if (arg->type == exArray)
            node = Node(dbArrayLength, exInteger, arg);
        else if (arg->type == exString)
            node = Node(dbStringLength, exInteger, arg);
        else
            ErrorAtStart("LENGTH function is defined only for arrays and strings", at);
        break;
      case tkLower:
      case tkUpper:
        if (arg->type != exString)
            ErrorAtStart(token == tkLower ? "LOWER function can be applied only to string argument"
                                          : "UPPER function can be applied only to string argument",
                         at);
        node = Node(token == tkLower ? dbLower : dbUpper, exString, arg);
        break;
      case tkAbs:
        if (arg->type == exInteger)
            node = Node(dbIntAbs, exInteger, arg);
        else if (arg->type == exReal)
            node = Node(dbRealAbs, exReal, arg);
        else
            ErrorAtStart("ABS function can be applied only to integer or real expression", at);
        break;
      case tkArea:
        if (arg->type == exList)
            arg = ListToRectangle(arg);
        if (arg->type != exRectangle)
            ErrorAtStart("AREA function can be applied only to rectangles", at);
        node = Node(dbRectArea, exReal, arg);
        break;
      // INTEGER takes only reals and REAL only integers, so neither acts as an identity.
      case tkInteger:
        if (arg->type != exReal)
            ErrorAtStart("INTEGER function can be applied only to expression of real type", at);
        node = Node(dbRealToInt, exInteger, arg);
        break;
      case tkRealFn:
        if (arg->type != exInteger)
            ErrorAtStart("REAL function can be applied only to expression of integer type", at);
        node = Node(dbIntToReal, exReal, arg);
        break;
      // Every remaining function token is taken as STRING.
      default:
        if (arg->type == exInteger)
            node = Node(dbIntToStr, exString, arg);
        else if (arg->type == exReal)
            node = Node(dbRealToStr, exString, arg);
        else
            ErrorAtStart("STRING function can be applied only to integer or real expression", at);
    }
    // The function's result goes through Selectors before it is returned.
    return Selectors(node);
}

dbTableInfo* dbQueryCompiler::ReferencedTable(const dbOpNode* node) const
{
    // Resolves the table a reference-typed node names, through the same binding as FieldTable.
    return BoundTable(node->refTable);
}

// The table a reference field designates. References are resolved when the
// schema is loaded; before that a reference to the compiled table itself is
// still known by its name.
dbTableInfo* dbQueryCompiler::FieldTable(const dbFieldInfo* field) const
{
    if (field->refTable != nullptr)
        return BoundTable(field->refTable);
    // Matches a not-yet-resolved reference to the compiled table by name. References to any other
    // table stay unknown and give null.
    if (field->refTableName != nullptr && std::strcmp(field->refTableName, table->name) == 0)
        return table;
    return nullptr;
}

// The engine's own descriptor of a table the program names by its static
// descriptor; the program's descriptors are bound to its one engine.
dbTableInfo* dbQueryCompiler::BoundTable(dbTableInfo* t) const
{
    // Returns the descriptor it is given, unchanged.
    return t;
}
