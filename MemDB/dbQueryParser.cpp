// The grammar of the query language and the compilation of its clauses.
#include "MemDB/dbQueryCompiler.h"

#include "MemDB/dbCustomFunction.h"
#include "MemDB/dbEngine.h"
#include "MemDB/dbQueryToken.h"
#include "MemDB/dbTableInfo.h"

#include <algorithm>
#include <utility>
#include <cstdlib>

dbQueryCompiler::dbQueryCompiler(dbEngine* engine) : engine(engine) {}

// Frees a scanned string literal that no node has taken yet.
dbQueryCompiler::~dbQueryCompiler()
{
    std::free(svalue);
}

// Resets all parse state, so one compiler can be reused. The condition is parsed first, then the
// START FROM, ORDER BY and LIMIT clauses in that order; any token left after them is an error. An
// Aborted exception makes a failed compile return false, and any other exception is rethrown after
// the same cleanup.
bool dbQueryCompiler::Compile(dbQueryText& query, dbTableInfo* t)
{
    dbQueryTree& q = query.tree;
    q.Clear();
    table = t;
    tree = &q;
    frag = query.Fragments();
    pos = tokenPos = wherePos = lineBias = 0;
    whereSeen = false;
    nesting = 0;
    pushedBack = false;
    afterIn = false;
    freeVars.clear();
    existsDepth = 0;
    made.clear();
    try {
        dbOpNode* root = Disjunction();
        // An empty condition yields an exVoid node, so a query made only of clauses is accepted.
        if (root->type != exBoolean && root->type != exVoid)
            ErrorAtLast("Conditional expression should have boolean type\n");
        StartFromClause();
        OrderByClause();
        LimitClause();
        if (lex != tkEof)
            ErrorAtLast("START, ORDER BY or LIMIT expected");
        q.root = root;
        q.table = t;
        // On success the tree owns the nodes, so `made` stops tracking them and Abandon will not
        // free them.
        made.clear();
        return true;
    } catch (const Aborted&) {
        Abandon();
        return false;
    } catch (...) {
        Abandon();
        throw;
    }
}

// Gives back everything a failed compile made. Order keys own their
// expressions in a finished tree, but here every node is in `made`.
void dbQueryCompiler::Abandon()
{
    // Clearing the keys' expressions stops tree->Clear from freeing them, since the same nodes are
    // also freed from `made` below.
    for (dbOrderKey* k = tree->order; k != nullptr; k = k->next)
        k->expr = nullptr;
    tree->Clear();
    // Sorting and removing duplicates frees each node once; nodes already marked dbFreedNode are
    // skipped.
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (dbOpNode* node : made)
        if (node->kind != dbFreedNode)
            dbFreeNode(node);
    made.clear();
    std::free(svalue);
    svalue = nullptr;
}

// OR and AND group to the right; their operands are gathered in a loop and
// folded from the right, so long chains need no deep recursion.
dbOpNode* dbQueryCompiler::Disjunction()
{
    // Each right operand is stored with its start position, used to report errors. For a OR b OR c
    // the fold builds Logical(or, a, Logical(or, b, c)).
    dbOpNode* left = Conjunction();
    if (lex != tkOr)
        return left;
    std::vector<std::pair<dbOpNode*, int>> operands{{left, 0}};
    while (lex == tkOr) {
        int bStart = pos;
        operands.emplace_back(Conjunction(), bStart);
    }
    dbOpNode* result = operands.back().first;
    for (size_t i = operands.size() - 1; i-- > 0;)
        result = Logical(tkOr, operands[i].first, result, operands[i + 1].second);
    return result;
}

dbOpNode* dbQueryCompiler::Conjunction()
{
    dbOpNode* left = Comparison();
    if (lex != tkAnd)
        return left;
    std::vector<std::pair<dbOpNode*, int>> operands{{left, 0}};
    while (lex == tkAnd) {
        int bStart = pos;
        operands.emplace_back(Comparison(), bStart);
    }
    dbOpNode* result = operands.back().first;
    for (size_t i = operands.size() - 1; i-- > 0;)
        result = Logical(tkAnd, operands[i].first, result, operands[i + 1].second);
    return result;
}

dbOpNode* dbQueryCompiler::Comparison()
{
    int aStart = NextStart();
    dbOpNode* left = Addition();
    int op = lex;
    // Relies on tkEq through tkLe being consecutive: op - tkEq is the relation index handed to
    // Relation.
    if (op >= tkEq && op <= tkLe) {
        int bStart = pos;
        dbOpNode* right = Addition();
        return Relation(op - tkEq, left, right, aStart, bStart);
    }
    bool negate = false;
    // Only the infix NOT before LIKE, BETWEEN or IN is handled here; the predicate is built and
    // then wrapped in dbNot.
    if (op == tkNot) {
        int at = pos;
        op = Scan();
        if (op != tkLike && op != tkBetween && op != tkIn)
            ErrorAtStart("LIKE, MATCH, BETWEEN or IN expected", at);
        negate = true;
    }
    dbOpNode* result;
    switch (op) {
      case tkLike: {
        dbOpNode* pattern = Addition();
        dbOpNode* escape = nullptr;
        // ESCAPE takes only a string literal, whose text passes to the node; the token after it is
        // scanned here because no Term did it.
        if (lex == tkEscape) {
            int at = pos;
            if (Scan() != tkString)
                ErrorAtStart("String literal espected after ESCAPE", at);
            escape = StringLiteral();
            lex = Scan();
        }
        result = Like(left, pattern, escape, aStart);
        break;
      }
      case tkBetween: {
        int loStart = pos;
        dbOpNode* lo = Addition();
        // Addition stops before AND, so this AND separates the bounds and is not read as a
        // conjunction.
        if (lex != tkAnd)
            ErrorAtLast("AND expected");
        int hiStart = pos;
        dbOpNode* hi = Addition();
        result = Between(left, lo, hi, aStart, loStart, hiStart);
        break;
      }
      case tkIn: {
        int bStart = pos;
        // Makes the next Term treat a parenthesised operand as a list even with one element, so x
        // IN (5) builds a one-element list.
        afterIn = true;
        dbOpNode* right = Addition();
        result = In(left, right, bStart);
        break;
      }
      case tkIs: {
        int at = pos;
        int t = Scan();
        bool isNot = false;
        if (t == tkNot) {
            at = pos;
            if (Scan() != tkNull)
                ErrorAtStart("NULL expected", at);
            isNot = true;
        } else if (t != tkNull) {
            ErrorAtStart("[NOT] NULL expected", at);
        }
        // IS NOT NULL becomes dbNot over dbIsNull.
        if (left->type != exReference)
            ErrorAtStart("IS [NOT] NULL predicate can be applied only to references", aStart);
        result = Node(dbIsNull, exBoolean, left);
        if (isNot)
            result = Node(dbNot, exBoolean, result);
        // NULL is a keyword read here, not by a Term, so the lookahead must be scanned here too.
        lex = Scan();
        break;
      }
      case tkOverlaps: {
        dbOpNode* right = Addition();
        result = Overlaps(left, right, aStart);
        break;
      }
      default:
        // Not a predicate: left is returned with lex still holding the token that follows it.
        return left;
    }
    if (negate)
        result = Node(dbNot, exBoolean, result);
    return result;
}

dbOpNode* dbQueryCompiler::Addition()
{
    int aStart = NextStart();
    dbOpNode* left = Multiplication();
    while (lex == tkAdd || lex == tkSub) {
        int op = lex;
        int bStart = pos;
        dbOpNode* right = Multiplication();
        left = Arithmetic(op, left, right, aStart, bStart);
    }
    return left;
}

dbOpNode* dbQueryCompiler::Multiplication()
{
    int aStart = NextStart();
    dbOpNode* left = Power();
    while (lex == tkMul || lex == tkDiv) {
        int op = lex;
        int bStart = pos;
        dbOpNode* right = Power();
        left = Arithmetic(op, left, right, aStart, bStart);
    }
    return left;
}

// Powers group to the right: 2^3^2 folds to 2^(3^2). Each Arithmetic call gets both operands'
// start positions.
dbOpNode* dbQueryCompiler::Power()
{
    std::vector<std::pair<dbOpNode*, int>> operands;
    int start = NextStart();
    operands.emplace_back(Infix(), start);
    while (lex == tkPower) {
        start = pos;
        operands.emplace_back(Infix(), start);
    }
    dbOpNode* result = operands.back().first;
    for (size_t i = operands.size() - 1; i-- > 0;)
        result = Arithmetic(tkPower, operands[i].first, result, operands[i].second,
                            operands[i + 1].second);
    return result;
}

namespace {

bool OfAnyType(const dbOpNode* node)
{
    return node->type == exBoolean || node->type == exInteger || node->type == exReal
        || node->type == exString || node->type == exReference || node->type == exRawBinary;
}

int ResultType(int kind)
{
    // ResultOf picks one of four result classes, mapped to boolean, integer, real or string in
    // that order.
    static const int types[4] = {exBoolean, exInteger, exReal, exString};
    return types[dbCustomFunction::ResultOf(kind)];
}

} // namespace

// Primaries joined by user functions of two arguments written between
// their operands, grouped to the left.
dbOpNode* dbQueryCompiler::Infix()
{
    dbOpNode* left = Term();
    // An identifier after a primary is an operator only when it names a user function; otherwise
    // the loop stops and leaves it as lookahead.
    while (lex == tkIdent) {
        const dbCustomFunction* function = dbCustomFunction::Find(ident);
        if (function == nullptr)
            break;
        if (dbCustomFunction::ArgumentCount(function->kind) != 2)
            ErrorAtStart("Only function with two arguments can be used as operator", pos);
        int rightStart = pos;
        dbOpNode* right = Term();
        if (!OfAnyType(left) || !OfAnyType(right))
            ErrorAtStart("User function should receive parameter of boolean, integer, real, "
                         "string, reference or user defined type", rightStart);
        left = Node(dbUserFunction + function->kind, ResultType(function->kind), left, right);
        left->function = function;
    }
    return left;
}

// A prefix call; the function's name was the last token scanned.
dbOpNode* dbQueryCompiler::UserCall(const dbCustomFunction* function)
{
    int kind = function->kind;
    dbOpNode* args[3] = {nullptr, nullptr, nullptr};
    int count = dbCustomFunction::ArgumentCount(kind);
    // A one-argument function takes a single primary without parentheses. For kinds below 12, kind
    // % 3 picks the declared type. Kind 4 gives 1, a real argument, and an integer argument is
    // then converted with ToReal.
    if (count == 1) {
        int start = NextStart();
        args[0] = Term();
        if (kind < 12) {
            static const int declared[3] = {exInteger, exReal, exString};
            if (kind % 3 == 1 && args[0]->type == exInteger)
                args[0] = ToReal(args[0]);
            else if (args[0]->type != declared[kind % 3])
                ErrorAtStart("Incompatible function argument", start);
        } else if (!OfAnyType(args[0])) {
            ErrorAtStart("User function should receive parameter of boolean, integer, real, "
                         "string, reference or user defined type", start);
        }
    } else {
        // Other functions need a parenthesised, comma-separated list of full conditions. The count
        // is checked only after an argument is parsed, so an extra argument is reported at its
        // end.
        if (Scan() != tkLpar)
            ErrorAtLast("Too few paramters for user defined function");
        int n = 0;
        for (;;) {
            int start = NextStart();
            dbOpNode* arg = Disjunction();
            if (!OfAnyType(arg))
                ErrorAtStart("User function should receive parameters of boolean, integer, real, "
                             "string, reference or user defined type", start);
            if (n == count)
                ErrorAtLast("Too many parameters for user defined function");
            args[n++] = arg;
            if (lex == tkRpar)
                break;
            if (lex != tkComma)
                ErrorAtLast("')' expected");
        }
        if (n < count)
            ErrorAtLast("Too few parameters for user defined function");
        lex = Scan();
    }
    dbOpNode* node = Node(dbUserFunction + kind, ResultType(kind), args[0], args[1], args[2]);
    node->function = function;
    return node;
}

dbOpNode* dbQueryCompiler::Term()
{
    struct Nesting {
        int& depth;
        explicit Nesting(int& depth) : depth(depth) { ++depth; }
        ~Nesting() { --depth; }
    } nest(nesting);
    // The Nesting guard raises the depth for each nested Term and lowers it on every exit,
    // exceptions included.
    if (nesting > maxNesting)
        ErrorAtLast("Expression is too complex");
    // Cleared at once, so only the immediate operand of IN sees it.
    bool inList = afterIn;
    afterIn = false;
    int t = Scan();
    int start = tokenPos;
    // Any number of WHERE keywords before an operand are skipped; the first one's position is kept
    // in wherePos.
    while (t == tkWhere) {
        if (!whereSeen) {
            wherePos = pos;
            whereSeen = true;
        }
        t = Scan();
        start = tokenPos;
    }
    dbOpNode* node;
    switch (t) {
      case tkIdent: {
        // Free variables are searched from the innermost EXISTS outwards, so an inner variable
        // hides an outer one with the same name. The node records the level that binds it.
        for (auto v = freeVars.rbegin(); v != freeVars.rend(); ++v) {
            if (v->name == name) {
                v->used = true;
                node = Node(dbExistsVar, exFreeVar);
                node->offs = static_cast<uint16_t>(v->level);
                lex = Scan();
                return node;
            }
        }
        // A name is tried as a field of the table, then as a user function, and is an error
        // otherwise.
        dbFieldInfo* field = table->FindField(ident);
        if (field == nullptr) {
            const dbCustomFunction* function = dbCustomFunction::Find(ident);
            if (function == nullptr)
                ErrorAtStart("Field not found", start);
            return Selectors(UserCall(function));
        }
        node = FieldLoad(nullptr, field);
        lex = Scan();
        return Selectors(node);
      }
      case tkInt:
        node = IntLiteral(ivalue);
        lex = Scan();
        return node;
      case tkReal:
        node = Node(dbRealLiteral, exReal);
        node->rvalue = fvalue;
        lex = Scan();
        return node;
      case tkString:
        node = StringLiteral();
        lex = Scan();
        return Selectors(node);
      case tkTrue:
      case tkFalse:
        node = Node(t == tkTrue ? dbTrue : dbFalse, exBoolean);
        lex = Scan();
        return node;
      case tkNull:
        node = Node(dbNull, exReference);
        lex = Scan();
        return node;
      case tkVar:
        node = Variable();
        lex = Scan();
        return Selectors(node);
      case tkLpar:
        return Parenthesised(inList);
      case tkSub: {
        int at = pos;
        dbOpNode* operand = Term();
        if (operand->kind == dbIntLiteral) {
            // Negating through uint64_t avoids signed overflow: -5 is 0 - 5 modulo 2^64, cast back
            // to -5. The minimum int64 value wraps to itself.
            operand->ivalue = static_cast<int64_t>(0 - static_cast<uint64_t>(operand->ivalue));
            return operand;
        }
        if (operand->kind == dbRealLiteral) {
            operand->rvalue = -operand->rvalue;
            return operand;
        }
        if (operand->type == exInteger)
            return Node(dbIntNeg, exInteger, operand);
        if (operand->type == exReal)
            return Node(dbRealNeg, exReal, operand);
        ErrorAtStart("Unary minus can be applied only to integer or real expressions", at);
      }
      case tkAdd:
        ErrorAtLast("Using of unary plus operator has no sence");
      case tkNot: {
        int at = pos;
        // The operand is a whole Comparison, so NOT a = b negates the comparison. An integer
        // literal is folded with bitwise complement, so NOT 5 becomes -6.
        dbOpNode* operand = Comparison();
        if (operand->type == exBoolean)
            return Node(dbNot, exBoolean, operand);
        if (operand->kind == dbIntLiteral) {
            operand->ivalue = ~operand->ivalue;
            return operand;
        }
        if (operand->type == exInteger)
            return Node(dbIntNot, exInteger, operand);
        ErrorAtStart("NOT operator can be applied only to integer or boolean expressions", at);
      }
      case tkLength: case tkLower: case tkUpper: case tkAbs: case tkArea:
      case tkInteger: case tkRealFn: case tkStringFn:
        return Function(t);
      case tkExists:
        return Exists();
      case tkFirst:
      case tkLast:
      case tkCurrent:
        node = Node(t == tkFirst ? dbFirst : t == tkLast ? dbLast : dbCurrent, exReference);
        node->refTable = table;
        lex = Scan();
        return Selectors(node);
      case tkStart:
      case tkOrder:
      case tkLimit:
      case tkEof:
        // A clause keyword or the end where an operand was expected is pushed back as lookahead,
        // and an empty void node stands in for the condition.
        lex = t;
        return Node(dbEmpty, exVoid);
      default:
        ErrorAtLast("operand expected");
    }
}

dbOpNode* dbQueryCompiler::Parenthesised(bool inList)
{
    dbOpNode* e = Disjunction();
    // A comma, or the IN context, builds a singly linked list of dbListElem nodes chained through
    // op[1]. (1, 2, 3) gives three elements, and the last one's op[1] is null.
    if (lex == tkComma || inList) {
        dbOpNode* head = Node(dbListElem, exList, e, nullptr);
        dbOpNode* tail = head;
        while (lex == tkComma) {
            e = Disjunction();
            dbOpNode* elem = Node(dbListElem, exList, e, nullptr);
            tail->op[1] = elem;
            tail = elem;
        }
        e = head;
    }
    if (lex != tkRpar)
        ErrorAtLast("')' expected");
    lex = Scan();
    return e;
}

dbOpNode* dbQueryCompiler::Exists()
{
    // Parses EXISTS name : term. The variable is pushed at the current depth before its body is
    // parsed, so the body can refer to it.
    if (existsDepth >= maxExistsDepth)
        ErrorAtLast("Too many nested EXISTS clauses\n");
    if (Scan() != tkIdent)
        ErrorAtLast("Free variable name expected");
    freeVars.push_back(FreeVar{name, false, existsDepth});
    int at = pos;
    if (Scan() != tkColon)
        ErrorAtStart("':' expected", at);
    existsDepth += 1;
    // The body is one Term, so a compound condition needs parentheses.
    dbOpNode* body = Term();
    existsDepth -= 1;
    FreeVar v = freeVars.back();
    freeVars.pop_back();
    if (body->type != exBoolean)
        ErrorAtLast("Expresion in EXISTS clause should be of boolean type");
    // An unused variable makes EXISTS pointless, so only the body is returned.
    if (!v.used)
        return body;
    dbOpNode* node = Node(dbExists, exBoolean, body);
    node->offs = static_cast<uint16_t>(v.level);
    return node;
}

dbOpNode* dbQueryCompiler::Selectors(dbOpNode* node)
{
    for (;;) {
        // A dot dereferences a reference: a dbDeref node tied to the referenced table becomes the
        // base for loading the named field of that table.
        if (lex == tkDot) {
            int at = pos;
            if (node->type != exReference)
                ErrorAtStart("Left operand of '.' should be structure or reference", at);
            if (Scan() != tkIdent)
                ErrorAtStart("identifier expected", at);
            dbTableInfo* target = ReferencedTable(node);
            dbFieldInfo* field = target != nullptr ? target->FindField(ident) : nullptr;
            if (field == nullptr)
                ErrorAtLast("Field not found");
            dbOpNode* deref = Node(dbDeref, exRawBinary, node);
            deref->refTable = target;
            node = FieldLoad(deref, field);
            lex = Scan();
        } else if (lex == tkLbr) {
            dbOpNode* index = Disjunction();
            // A free variable may index, as in a[v] inside EXISTS v.
            if (index->type != exInteger && index->type != exFreeVar)
                ErrorAtLast("Index should have integer type");
            if (lex != tkRbr)
                ErrorAtLast("']' expected");
            // Indexing a string yields an integer character and a rectangle a real coordinate;
            // both return at once, so no selector may follow them.
            if (node->type == exString) {
                lex = Scan();
                return Node(dbStringChar, exInteger, node, index);
            }
            if (node->type == exRectangle) {
                lex = Scan();
                return Node(dbRectCoord, exReal, node, index);
            }
            if (node->type != exArray)
                ErrorAtLast("Index can be applied only to arrays");
            dbOpNode* at = Node(dbArrayElement, exRawBinary, node, index);
            // An array loaded from a field indexes by its element's stored size and loads the
            // element by its own type. Any other array indexes with offset 4 and loads a reference
            // to the array's table.
            if (node->IsLoad()) {
                dbFieldInfo* element = node->load.field->components;
                at->offs = static_cast<uint16_t>(element->dbsSize);
                node = FieldLoad(at, element);
            } else {
                at->offs = 4;
                dbOpNode* load = Node(dbLoadField + dbFieldInfo::tpReference, exReference, at);
                load->refTable = node->refTable;
                node = load;
            }
            lex = Scan();
        } else {
            return node;
        }
    }
}

// A structure has no node of its own: its components are loaded by their
// own stored offsets.
dbOpNode* dbQueryCompiler::FieldLoad(dbOpNode* base, dbFieldInfo* field)
{
    // Structure components are named by reading '.' and an identifier here, repeated until a field
    // that is not a structure is reached.
    while (field->type == dbFieldInfo::tpStructure) {
        if (Scan() != tkDot)
            ErrorAtLast("'.' expected");
        int at = pos;
        if (Scan() != tkIdent)
            ErrorAtStart("identifier expected", at);
        field = field->FindComponent(ident);
        if (field == nullptr)
            ErrorAtLast("Field not found");
    }
    int code;
    int type;
    switch (field->type) {
      case dbFieldInfo::tpBool: code = field->type; type = exBoolean; break;
      case dbFieldInfo::tpInt1: case dbFieldInfo::tpInt2: case dbFieldInfo::tpInt4:
      case dbFieldInfo::tpInt8: code = field->type; type = exInteger; break;
      case dbFieldInfo::tpReal4: case dbFieldInfo::tpReal8: code = field->type; type = exReal; break;
      // Both string field types load through the same tpString code.
      case dbFieldInfo::tpString: case dbFieldInfo::tpStdString:
        code = dbFieldInfo::tpString;
        type = exString;
        break;
      case dbFieldInfo::tpReference: code = field->type; type = exReference; break;
      case dbFieldInfo::tpArray: code = field->type; type = exArray; break;
      case dbFieldInfo::tpRectangle: code = dbLoadRectangleOffs; type = exRectangle; break;
      case dbFieldInfo::tpRawBinary: code = dbLoadRawOffs; type = exRawBinary; break;
      default: {
        if (!dbFieldInfo::IsMethod(field->type))
            ErrorAtLast("Field not found");
        // Method fields are indexed from tpMethodBool; the table lists the expression type each
        // one returns.
        static const int types[9] = {exBoolean, exInteger, exInteger, exInteger, exInteger,
                                     exReal, exReal, exString, exReference};
        code = field->type;
        type = types[field->type - dbFieldInfo::tpMethodBool];
      }
    }
    dbOpNode* node = Node((base == nullptr ? dbLoadCurrent : dbLoadField) + code, type);
    node->load.base = base;
    node->load.field = field;
    node->offs = static_cast<uint16_t>(field->dbsOffs);
    // Each load in a chain is one deeper than its base, and a chain deeper than maxDepth is
    // rejected.
    node->depth = static_cast<uint16_t>(base != nullptr ? base->depth + 1 : 1);
    if (node->depth > maxDepth)
        ErrorAtLast("Expression is too complex");
    if (type == exReference)
        node->refTable = FieldTable(field);
    return node;
}

dbOpNode* dbQueryCompiler::Variable()
{
    static const uint8_t types[dbFragKindCount] = {
        exVoid, exBoolean, exInteger, exInteger, exInteger, exInteger, exReal, exReal,
        exString, exString, exReference, exRectangle, exArray, exArray, exArray, exArray,
        exArray, exArray, exRawBinary, exString};
    // Kinds up to dbFragText, and any kind past the table, are not operands.
    if (varKind <= dbFragText || varKind >= dbFragKindCount)
        ErrorAtLast("operand expected");
    dbOpNode* node = Node(dbVariable + varKind, types[varKind]);
    node->var = varAddr;
    // Only reference kinds carry the table they point into.
    if (varKind == dbFragReference || varKind == dbFragArrayOfRef || varKind == dbFragArrayPtrOfRef)
        node->refTable = varTable;
    return node;
}

dbOpNode* dbQueryCompiler::StringLiteral()
{
    dbOpNode* node = Node(dbStrLiteral, exString);
    node->str.chars = svalue;
    node->str.len = slength;
    // Ownership of the text moves to the node, so neither the destructor nor Abandon frees it, and
    // the next literal starts fresh.
    svalue = nullptr;
    return node;
}

// Parses START FROM FIRST, LAST or a variable, then an optional FOLLOW BY list of fields. A
// variable must be a reference or an array of references into this table.
void dbQueryCompiler::StartFromClause()
{
    if (lex != tkStart)
        return;
    int at = pos;
    if (Scan() != tkFrom)
        ErrorAtStart("FROM expected after START", at);
    at = pos;
    switch (Scan()) {
      case tkFirst:
        tree->startFrom = dbStartFirst;
        break;
      case tkLast:
        tree->startFrom = dbStartLast;
        break;
      case tkVar:
        if (varKind == dbFragReference) {
            if (varTable != table)
                ErrorAtLast("Incompatiable type of reference variable");
            tree->startFrom = dbStartRef;
        } else if (varKind == dbFragArrayOfRef || varKind == dbFragArrayPtrOfRef) {
            if (varTable != table)
                ErrorAtLast("Incompatiable type of array of reference variable");
            tree->startFrom = varKind == dbFragArrayOfRef ? dbStartArray : dbStartArrayPtr;
        } else {
            ErrorAtLast("Reference or array of reference variable expected");
        }
        tree->startFromVar = varAddr;
        break;
      default:
        ErrorAtStart("FIRST, LAST or reference varaible expected", at);
    }
    lex = Scan();
    if (lex != tkFollow)
        return;
    at = pos;
    if (Scan() != tkBy)
        ErrorAtStart("BY expected after FOLLOW", at);
    do {
        at = pos;
        if (Scan() != tkIdent)
            ErrorAtStart("Field name expected", at);
        dbFieldInfo* field = table->FindField(ident);
        if (field == nullptr)
            ErrorAtLast("Field not found");
        while (field->type == dbFieldInfo::tpStructure) {
            at = pos;
            if (Scan() != tkDot)
                ErrorAtStart("'.' expected", at);
            at = pos;
            if (Scan() != tkIdent)
                ErrorAtStart("Field name expected", at);
            field = field->FindComponent(ident);
            if (field == nullptr)
                ErrorAtLast("Field not found");
        }
        // A follow field must be a reference, or an array of references, into this same table.
        bool fits = (field->type == dbFieldInfo::tpReference && FieldTable(field) == table)
            || (field->type == dbFieldInfo::tpArray
                && field->components->type == dbFieldInfo::tpReference
                && FieldTable(field->components) == table);
        if (!fits)
            ErrorAtLast("Follow field should be of compatibale reference or array of reference type");
        // Fields are prepended, so FOLLOW BY a, b yields the list b, a.
        tree->follow = new dbFollowField{tree->follow, field};
        lex = Scan();
    } while (lex == tkComma);
}

void dbQueryCompiler::OrderByClause()
{
    if (lex != tkOrder)
        return;
    int at = pos;
    if (Scan() != tkBy)
        ErrorAtStart("BY expected after ORDER", at);
    // A '(' before a key is consumed and counted, and a ')' after a key closes one. In ORDER BY
    // (a, b) the '(' is skipped before a and closed after b; a ')' with none open is an error.
    int parens = 0;
    dbOrderKey** link = &tree->order;
    for (;;) {
        int t = Scan();
        if (t == tkLpar)
            parens += 1;
        else
            Unscan(t);
        int start = NextStart();
        dbOpNode* e = Disjunction();
        // A key is ascending unless DESC follows it.
        dbOrderKey* key = new dbOrderKey{nullptr, nullptr, table, nullptr, true};
        *link = key;
        link = &key->next;
        if (lex == tkAsc || lex == tkDesc) {
            key->ascending = (lex == tkAsc);
            lex = Scan();
        }
        // A plain load from the current record, found by the contiguous load-kind codes up to
        // tpArray or a raw load, becomes a key on the field itself, and its node is freed.
        if ((e->kind >= dbLoadCurrent && e->kind <= dbLoadCurrent + dbFieldInfo::tpArray)
            || e->kind == dbLoadCurrent + dbLoadRawOffs) {
            key->field = e->load.field;
            Free(e);
        } else if (e->kind == dbArrayLength && e->op[0]->kind == dbLoadCurrent + dbFieldInfo::tpArray) {
            key->field = e->op[0]->load.field;
            FreeTree(e);
        } else if (e->type == exInteger || e->type == exBoolean || e->type == exReal
                   || e->type == exString || e->type == exReference) {
            key->expr = e;
        } else {
            ErrorAtStart("Expressions in ORDER BY part should have scalar type", start);
        }
        while (lex == tkRpar) {
            if (--parens < 0)
                ErrorAtLast("Unbalanced parentheses ");
            lex = Scan();
        }
        if (lex != tkComma)
            break;
    }
}

void dbQueryCompiler::LimitValue(int32_t& constant, const int32_t*& variable)
{
    int at = pos;
    int t = Scan();
    if (t == tkInt) {
        // A constant must fit in int32_t; a variable must be int4, and when one is given the
        // constant is left unchanged.
        if (!dbIntFits<int32_t>(ivalue))
            ErrorAtLast("Bad integer constant");
        constant = static_cast<int32_t>(ivalue);
        variable = nullptr;
    } else if (t == tkVar) {
        if (varKind != dbFragInt4)
            ErrorAtStart("LIMIT parameter should have int4 type", at);
        variable = static_cast<const int32_t*>(varAddr);
    } else {
        ErrorAtStart("Parameter or integer constant expected", at);
    }
}

// LIMIT n sets only the count; LIMIT s, n turns the first value into the start. LIMIT 10, 5 gives
// start 10 and count 5.
void dbQueryCompiler::LimitClause()
{
    if (lex != tkLimit)
        return;
    tree->limit = true;
    int32_t first = 0;
    const int32_t* firstVar = nullptr;
    LimitValue(first, firstVar);
    lex = Scan();
    if (lex == tkComma) {
        tree->limitStart = first;
        tree->limitStartVar = firstVar;
        LimitValue(tree->limitCount, tree->limitCountVar);
        lex = Scan();
    } else {
        tree->limitCount = first;
        tree->limitCountVar = firstVar;
    }
}
