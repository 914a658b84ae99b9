#!/usr/bin/env python3
"""Lists every hook default of the libraries and checks that the programs
replace it, or that tools/hook_defaults.txt says why the default stays.

A hook is a seam a lower library declares for a higher one to fill:
  - a hook class: a class with virtual methods that has an installer, a free
    function `Set...(Class*)` / `Install...(Class*)`, or a global `Class*`;
    each of its virtual methods with a body of its own (inline or out of
    line) is a hook default;
    a class named as a table (...Hook, ...Hooks, ...Services) is one too, also
    when the program fills it by deriving from it;
  - a hook variable: an `extern std::function<...>` or an extern function
    pointer declared in a header;
  - a member of a services or hooks table: a public data member of a class
    (no widget) that is a std::function or a function pointer (or an alias
    of either), such as the lobby's services; left empty, the code that
    calls it (`if (services.X) services.X()`) silently does nothing;
  - a hook setter: a free function `Set...(f)` whose one parameter is a
    std::function or a function pointer.
A default is wired when the programs' own code (the libraries and the
programs' mains; tests, fuzz targets, benchmarks and tools left out) holds a
class derived from the hook class that overrides the method; for a
variable, assigns it somewhere else than in its definition; for a member,
initialises it with a function, fills the whole table in one aggregate, or
assigns it something other than a null (through an object whose declared
class is not another one, in a source that sees the table's header, or in
the table's own methods); for a setter, calls it with something other than
a null.

tools/hook_defaults.txt names the defaults the programs keep, one a line:
    Class::Method   why the default is the program's behaviour
    Variable        why the default is the program's behaviour
Lines under a heading `pending: <issue>` name defaults not wired yet and the
issue that wires them. Blank lines and lines starting with # are ignored.

Usage: check_hook_defaults.py [ROOT] [--list]
Prints one line per problem (an unlisted default, a listed name that is no
hook default or is wired after all, a line without a reason) and exits 1 when
there is one. --list prints every hook with its state:
    wired    Class::Method   by Derived (path)
    kept     Class::Method   the reason from hook_defaults.txt
    pending  Class::Method   the issue that wires it
"""
import os
import re
import sys

LIBRARIES = [
    "platform", "core", "world", "behaviour", "script", "ai", "session", "graphics", "view",
    "toolkit", "gameui", "frontend", "media", "multiplayer", "installer",
]
# Folders inside the libraries that are not part of the programs.
NOT_PROGRAM_DIRS = {"tests", "fuzz", "build", ".git"}
# Program sources under these folders are tools of their own, not KorvFull or
# Setup (the lockstep test driver, the installer's finaliser tool).
NOT_PROGRAM_PATHS = ("multiplayer/lockstep_driver/", "installer/finalise/")
SOURCE_SUFFIXES = (".h", ".cpp")
DEFAULTS_FILE = "tools/hook_defaults.txt"
WIDGET_ROOT = "TDXControl"
# A class named as a table of hooks or services is one even when the
# program fills it by deriving from it rather than through an installer.
TABLE_NAME = re.compile(r"(?:Hooks?|Services)$")

IDENT = r"[A-Za-z_]\w*"
CLASS_HEAD = re.compile(r"\b(class|struct)\s+(" + IDENT + r")\s*(?:final\s*)?(?::([^{;()]*))?\{")
QUALIFIERS = re.compile(r"\s*(?:const|noexcept|override|final|&|&&|->\s*[\w:<>,\s*&]+?(?=\s*[{;=]))\s*")


LEXEMES = re.compile(
    r'//[^\n]*'                                   # line comment
    r'|/\*.*?(?:\*/|\Z)'                          # block comment
    r'|(?<![\w])R"(?P<delim>[^(\s"]*)\(.*?\)(?P=delim)"'  # raw string
    r'|"(?:\\.|[^"\\\n])*"'                      # string
    r"|(?<![\w])'(?:\\.|[^'\\\n])*'"              # character (not a digit separator)
    r'|^[ \t]*#(?:\\\n|[^\n])*',                   # preprocessor line with continuations
    re.S | re.M)


def _blank(m):
    text = m.group(0)
    keep = text[0] if text[0] in "\"'" else ""
    blanked = re.sub(r"[^\n]", " ", text)
    if keep:
        return keep + blanked[1:-1] + text[-1]
    return blanked


def strip_code(text):
    """The text with comments, string and character literals and
    preprocessor lines blanked (newlines kept, so offsets map to the same
    lines)."""
    return LEXEMES.sub(_blank, text)


def match_close(text, start, open_c, close_c):
    """Index just past the bracket that closes the one at start."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == open_c:
            depth += 1
        elif text[i] == close_c:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def top_level(body):
    """The class body (from its opening brace) with the inside of every
    nested block blanked: the class's own declarations and the braces of
    their bodies are left."""
    out = []
    depth = 0
    for c in body:
        if c == "{":
            depth += 1
            out.append("{" if depth <= 2 else " ")
        elif c == "}":
            out.append("}" if depth <= 2 else " ")
            depth -= 1
        else:
            out.append(c if depth <= 1 or c == "\n" else " ")
    return "".join(out)


def base_names(bases):
    """Every class name in a base clause: `public A<B<C>>, D` gives A, B, C
    and D, since a mixin template over its argument (A<B>) derives from B."""
    if not bases:
        return []
    names = re.findall(IDENT, re.sub(r"\b(public|protected|private|virtual|typename|class|struct|const)\b", "", bases))
    out = []
    for n in names:
        if n not in out and n not in ("std", "korv") and not n.islower():
            out.append(n)
    return out


class Source:
    def __init__(self, path, text):
        self.path = path
        self.raw = text
        self.code = strip_code(text)

    def line_of(self, offset):
        return self.code.count("\n", 0, offset) + 1


class ClassDecl:
    def __init__(self, name, bases, src, offset, body):
        self.name = name
        self.bases = bases
        self.src = src
        self.offset = offset
        self.body = body                 # the class body, nested blocks blanked
        self.methods = {}                # name -> "default" | "pure" | "declared"
        self.declared = set()            # every method name declared in the body
        self.bodies = {}                 # name -> the inline default body's text
        self.body_start = 0              # offset of the body in the source


ALIAS = re.compile(r"\busing\s+(" + IDENT + r")\s*=\s*([\w:]+\s*<[^;]*>)\s*;")
METHOD = re.compile(r"(~?" + IDENT + r")\s*\(")


def read_methods(cls):
    body = cls.body
    for m in METHOD.finditer(body):
        name = m.group(1)
        if name.startswith("~") or name in ("operator", "if", "while", "for", "switch", "return", "sizeof",
                                             "decltype", "alignas", "static_assert", "noexcept"):
            continue
        # The declaration this name belongs to starts after the last ; { } or : (access label).
        head_start = max(body.rfind(";", 0, m.start()), body.rfind("{", 0, m.start()),
                         body.rfind("}", 0, m.start()))
        label = re.search(r"\b(public|protected|private)\s*:\s*$", body[head_start + 1:m.start()])
        head = body[head_start + 1:m.start()]
        if label:
            head = head[label.end():]
        close = match_close(body, m.end() - 1, "(", ")")
        pos = skip_qualifiers(body, close)
        tail = body[pos:pos + 40].lstrip()
        is_virtual = re.search(r"\bvirtual\b", head) is not None
        quals = body[close:pos]
        is_override = re.search(r"\b(override|final)\b", quals) is not None
        # A name called inside a default argument or an initialiser is no declaration.
        if "=" in head or "(" in head:
            continue
        if re.search(r"\b(return|using|typedef|friend)\b", head):
            continue
        cls.declared.add(name)
        if not is_virtual:
            continue
        if is_override:
            continue
        if tail.startswith("{"):
            cls.methods[name] = "default"
            start = cls.body_start + pos + (len(body[pos:pos + 40]) - len(body[pos:pos + 40].lstrip()))
            cls.bodies[name] = cls.src.code[start:match_close(cls.src.code, start, "{", "}")]
        elif re.match(r"=\s*0\b", tail):
            cls.methods[name] = "pure"
        elif re.match(r"=\s*(default|delete)\b", tail):
            continue
        else:
            cls.methods[name] = "declared"


def program_source(path):
    parts = path.split("/")
    if parts[0] not in LIBRARIES:
        return False
    if any(p in NOT_PROGRAM_DIRS for p in parts[:-1]):
        return False
    return not path.startswith(NOT_PROGRAM_PATHS)


def read_tree(root):
    sources = []
    for lib in LIBRARIES:
        top = os.path.join(root, lib)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if d not in {".git", "build"})
            for f in sorted(filenames):
                if f.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(dirpath, f)
                    rel = os.path.relpath(full, root).replace(os.sep, "/")
                    with open(full, encoding="utf-8", errors="replace") as fh:
                        sources.append(Source(rel, fh.read()))
    return sources


def find_classes(sources):
    classes = []
    for src in sources:
        for m in CLASS_HEAD.finditer(src.code):
            # "enum class X {" and "friend class X;" are no class bodies.
            before = src.code[max(0, m.start() - 12):m.start()]
            if re.search(r"\benum\s*$", before):
                continue
            brace = m.end() - 1
            end = match_close(src.code, brace, "{", "}")
            body = top_level(src.code[brace:end])[1:-1]
            cls = ClassDecl(m.group(2), base_names(m.group(3)), src, m.start(), body)
            cls.body_start = brace + 1
            read_methods(cls)
            classes.append(cls)
        # An alias of a mixin stack (using A = B<C<D>>;) stands for a class
        # derived from all of them.
        for m in ALIAS.finditer(src.code):
            classes.append(ClassDecl(m.group(1), base_names(m.group(2)), src, m.start(), ""))
    return classes


def skip_qualifiers(text, pos):
    """The offset past the qualifiers (const, noexcept, override, a trailing
    return type) that follow a parameter list ending at pos."""
    rest = text[pos:pos + 300]
    q = QUALIFIERS.match(rest)
    end = 0
    while q and q.end() > end:
        end = q.end()
        q = QUALIFIERS.match(rest, end)
    return pos + end


def out_of_line_bodies(sources):
    """Every (Class, Method) that some library source defines with a body
    outside its class."""
    found = {}
    pat = re.compile(r"\b(" + IDENT + r")\s*::\s*(~?" + IDENT + r")\s*\(")
    for src in sources:
        code = src.code
        for m in pat.finditer(code):
            close = match_close(code, m.end() - 1, "(", ")")
            pos = skip_qualifiers(code, close)
            lead = code[pos:pos + 40]
            if lead.lstrip().startswith("{"):
                start = pos + len(lead) - len(lead.lstrip())
                found[(m.group(1), m.group(2))] = code[start:match_close(code, start, "{", "}")]
    return found


def does_nothing(body):
    """Whether a default body does nothing: it is empty or returns a value
    without calling anything."""
    inner = body.strip()[1:-1].strip()
    if not inner:
        return True
    m = re.fullmatch(r"return\b([^;]*);", inner)
    return m is not None and "(" not in m.group(1)


def installed_classes(sources):
    """The names of classes that have an installer: a Set.../Install...
    function taking a pointer or reference to one, or a global pointer of
    the type."""
    names = set()
    fn = re.compile(r"\b(?:Set|Install|Use|Register|Replace)\w*\s*\(([^;{)]*)\)")
    arg = re.compile(r"\b(" + IDENT + r")\s*[*&]")
    glob = re.compile(r"^\s*(?:extern\s+|inline\s+|static\s+)?(?:std::unique_ptr<\s*)?(" + IDENT +
                      r")\s*(?:>\s*)?\*\s*" + IDENT + r"\s*(?:=[^;]*)?;", re.M)
    for src in sources:
        for m in fn.finditer(src.code):
            names.update(arg.findall(m.group(1)))
        for m in glob.finditer(src.code):
            names.add(m.group(1))
    return names


HOOK_VAR = re.compile(
    r"^[ \t]*extern\s+(?:"
    r"std::function\s*<(?P<sig>[^;]*)>\s*(?P<fname>" + IDENT + r")\s*;"
    r"|[\w:<>,\s*&]+?\(\s*\*\s*(?P<pname>" + IDENT + r")\s*\)\s*\([^;]*\)\s*;"
    r"|(?P<alias>" + IDENT + r")\s+(?P<aname>" + IDENT + r")\s*;)", re.M)


def function_aliases(sources):
    """The names of the aliases of std::function or function-pointer types
    (`using X = std::function<...>;`, `using X = void (*)(...);`,
    `typedef void (*X)(...);`) that the headers declare."""
    aliases = set()
    for src in sources:
        if not src.path.endswith(".h"):
            continue
        for m in re.finditer(r"\busing\s+(" + IDENT + r")\s*=\s*(?:std::function\s*<|[\w:<>,\s*&]+?\(\s*\*\s*\))",
                             src.code):
            aliases.add(m.group(1))
        for m in re.finditer(r"\btypedef\s+[\w:<>,\s*&]+?\(\s*\*\s*(" + IDENT + r")\s*\)\s*\(", src.code):
            aliases.add(m.group(1))
    return aliases


def hook_variables(sources):
    """Every hook variable: (name, declaring header)."""
    aliases = function_aliases(sources)
    found = []
    for src in sources:
        if not src.path.endswith(".h") or not program_source(src.path):
            continue
        for m in HOOK_VAR.finditer(src.code):
            if m.group("fname"):
                found.append((m.group("fname"), src.path))
            elif m.group("pname"):
                found.append((m.group("pname"), src.path))
            elif m.group("alias") in aliases:
                found.append((m.group("aname"), src.path))
    return found


FN_MEMBER = re.compile(r"\bstd::function\s*<.*>\s*(?P<name>" + IDENT + r")\s*(?P<init>=.*|\{.*\})?\s*$", re.S)
PTR_MEMBER = re.compile(r"\(\s*\*\s*(?P<name>" + IDENT + r")\s*\)\s*\((?:[^()]|\([^()]*\))*\)\s*(?P<init>=.*|\{.*\})?\s*$",
                        re.S)
ALIAS_MEMBER = re.compile(r"(?:^|[\s,;])(?:(?:static|inline|mutable)\s+)*(?P<alias>" + IDENT + r")\s+(?P<name>" + IDENT +
                          r")\s*(?P<init>=.*|\{.*\})?\s*$", re.S)
ACCESS = re.compile(r"\b(public|protected|private)\s*:(?!:)")
EMPTY_INIT = re.compile(r"^(?:=\s*)?(?:nullptr|NULL|0|\{\s*(?:nullptr|NULL)?\s*\})?\s*$")


class TableMember:
    """A public data member of function type (std::function, a function
    pointer or an alias of either) of a services or hooks table."""
    def __init__(self, cls, name, start, end, initialised):
        self.cls = cls
        self.name = name
        self.start = start               # the declaration's span in the source
        self.end = end
        self.initialised = initialised   # a default initialiser that is no null


def table_members(cls, aliases):
    """The function-typed public data members of a class."""
    head = cls.src.code[cls.offset:cls.offset + 8]
    access = "private" if head.startswith("class") else "public"
    out = []
    pos = 0
    body = cls.body
    for stmt in body.split(";"):
        start = pos
        pos += len(stmt) + 1
        labels = list(ACCESS.finditer(stmt))
        if labels:
            access = labels[-1].group(1)
            text_from = labels[-1].end()
        else:
            text_from = 0
        # What follows the last inline body or brace is the declaration.
        cut = max(stmt.rfind("}", text_from), stmt.rfind("{", text_from, len(stmt) - len(stmt.lstrip())) , text_from - 1)
        decl = stmt[cut + 1:] if cut >= text_from else stmt[text_from:]
        if access != "public" or re.search(r"\b(?:using|typedef|friend|return|operator|virtual)\b", decl):
            continue
        m = FN_MEMBER.search(decl) or PTR_MEMBER.search(decl)
        if m is None:
            a = ALIAS_MEMBER.search(decl)
            m = a if a is not None and a.group("alias") in aliases else None
        if m is None:
            continue
        decl_start = cls.body_start + start + (len(stmt) - len(decl))
        init = ""
        if m.group("init"):
            init_start = cls.body_start + start + (len(stmt) - len(decl)) + m.start("init")
            init = cls.src.code[init_start:cls.body_start + start + len(stmt)].strip()
        out.append(TableMember(cls, m.group("name"), decl_start, cls.body_start + start + len(stmt),
                               bool(init) and not EMPTY_INIT.match(init)))
    return out


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


class IncludeGraph:
    """Which headers each source sees, directly or through other headers."""
    def __init__(self, sources):
        self.direct = {src.path: INCLUDE.findall(src.raw) for src in sources}
        self.seen = {}

    def sees(self, path, header):
        if path not in self.seen:
            out, todo = set(), list(self.direct.get(path, []))
            while todo:
                h = todo.pop()
                if h in out:
                    continue
                out.add(h)
                todo.extend(self.direct.get(h, []))
            self.seen[path] = out
        return path == header or header in self.seen[path]


def aggregate_filled(sources, cls, graph):
    """The first program source that fills the whole table in one aggregate
    (`TTable name{f, g, ...}` with the functions in their order), or None."""
    agg = re.compile(r"\b" + re.escape(cls.name) + r"\s+" + IDENT + r"\s*=?\s*\{")
    for src in sources:
        if cls.name not in src.code or not program_source(src.path) or not graph.sees(src.path, cls.src.path):
            continue
        for m in agg.finditer(src.code):
            inner = src.code[m.end():match_close(src.code, m.end() - 1, "{", "}") - 1].strip()
            if inner and not inner.startswith("."):
                return src.path
    return None


ASSIGN_THROUGH = re.compile(r"(?:\.|->|(?P<colons>::))\s*(?P<name>" + IDENT + r")\s*=(?!=)")
RECEIVER = re.compile(r"(" + IDENT + r")\s*(?:\[[^\]]*\]\s*|\(\s*\)\s*)?$")
NULL_RHS = re.compile(r"\s*(?:nullptr|NULL|\{\s*\})\s*[;,)}]")
DECLARATION = re.compile(r"\b([A-Z]\w*)(?:\s*<[^;{}()]*>)?(?:\s*const)?(?:\s*[&*]+\s*|\s+)(?:const\s+)?(" + IDENT +
                         r")\s*[;,)={\[]")
TABLE_TYPE = re.compile(r"^T[A-Z]|(?:Hooks|Services)$")


class Assignments:
    """Every assignment of something other than a null to a member through
    an object (`x.Name = f`, `p->Name = f`) or a class (`T::Name = f`) in the
    program sources, and the declared classes of the names, read once."""
    def __init__(self, sources):
        self.by_name = {}
        self.local_types = {}
        self.header_types = {}
        for src in sources:
            if not program_source(src.path):
                continue
            for m in ASSIGN_THROUGH.finditer(src.code):
                if NULL_RHS.match(src.code, m.end()):
                    continue
                r = RECEIVER.search(src.code, max(0, m.start() - 80), m.start())
                recv = r.group(1) if r else None
                if m.group("colons"):
                    self.by_name.setdefault(m.group("name"), []).append((src, m.start(), None, recv))
                else:
                    self.by_name.setdefault(m.group("name"), []).append((src, m.start(), recv, None))
            types = {}
            for m in DECLARATION.finditer(src.code):
                if TABLE_TYPE.search(m.group(1)):
                    types.setdefault(m.group(2), set()).add(m.group(1))
            self.local_types[src.path] = types
            if src.path.endswith(".h"):
                for name, found in types.items():
                    self.header_types.setdefault(name, set()).update(found)

    def receiver_type(self, src, name):
        """The class of the object a name stands for, when a declaration of
        it says so (`TType name`, `TType& name`, `TType* name`: in the source
        first, then in the program headers, where it must be the only one);
        else None."""
        found = self.local_types.get(src.path, {}).get(name) or self.header_types.get(name, set())
        return next(iter(found)) if len(found) == 1 else None


def member_filled(sources, member, method_files, graph, assignments):
    """The first program source that fills the member (an assignment of
    something other than a null, through an object, the class's name, or
    bare inside the class's own methods), or None. Only sources that see the
    class's header count, and an object whose declaration names another
    class does not, so that a member of the same name in another table fills
    nothing here."""
    for src, _, recv, cls in assignments.by_name.get(member.name, []):
        if not graph.sees(src.path, member.cls.src.path):
            continue
        if cls is not None and cls != member.cls.name:
            continue
        if recv and assignments.receiver_type(src, recv) not in (None, member.cls.name):
            continue
        return src.path
    bare = re.compile(r"(?<![\w.:>])" + re.escape(member.name) + r"\s*=(?!=)")
    for src in sources:
        if src.path not in method_files or member.name not in src.code:
            continue
        for m in bare.finditer(src.code):
            if src is member.cls.src and member.start <= m.start() < member.end:
                continue
            if not NULL_RHS.match(src.code, m.end()):
                return src.path
    return None


SETTER = re.compile(r"^[ \t]*(?:inline\s+)?void\s+(?P<name>(?:Set|Install|Register|Use|Replace)\w*)\s*\(\s*(?:const\s+)?"
                    r"(?:std::function\s*<[^;{]*>|(?P<alias>" + IDENT + r")|[\w:<>,\s*&]+?\(\s*\*\s*\w*\s*\)\s*\([^;{]*\))"
                    r"\s*&?\s*\w*\s*\)\s*;", re.M)


def hook_setters(sources, aliases):
    """Every free function that installs one hook function (a setter whose
    only parameter is a std::function or function pointer): (name, header)."""
    found = []
    for src in sources:
        if not src.path.endswith(".h") or not program_source(src.path):
            continue
        for m in SETTER.finditer(src.code):
            if m.group("alias") and m.group("alias") not in aliases:
                continue
            found.append((m.group("name"), src.path))
    return found


def setter_called(sources, name):
    """The first program source that calls the setter with a function (not a
    null), or None."""
    call = re.compile(r"(?<!\w)" + re.escape(name) + r"\s*\(")
    for src in sources:
        if name not in src.code or not program_source(src.path):
            continue
        for m in call.finditer(src.code):
            before = src.code[max(0, m.start() - 40):m.start()]
            if re.search(r"\b(?:void|bool|int)\s+(?:\w+\s*::\s*)*$", before):
                continue                      # its declaration or definition
            close = match_close(src.code, m.end() - 1, "(", ")")
            arg = src.code[m.end():close - 1].strip()
            if arg in ("", "nullptr", "NULL", "0", "{}"):
                continue
            return src.path
    return None


def variable_assigned(sources, name):
    """The first program source that assigns the variable outside its own
    definition, or None."""
    assign = re.compile(r"(?<![\w.:>])(?:\w+::)*" + re.escape(name) + r"\s*=(?!=)")
    definition = re.compile(r"(?:std::function\s*<[^;]*>|\(\s*\*\s*)\s*" + re.escape(name) + r"\b|\b" + IDENT +
                            r"\s+" + re.escape(name) + r"\s*=")
    for src in sources:
        if name not in src.code or not program_source(src.path):
            continue
        for m in assign.finditer(src.code):
            line_start = src.code.rfind("\n", 0, m.start()) + 1
            line_end = src.code.find("\n", m.end())
            line = src.code[line_start:line_end if line_end >= 0 else len(src.code)]
            if definition.search(line) and not re.search(r"\b(?:if|return)\b", line):
                continue
            return src.path
    return None


def collect(root):
    """Every hook default: a dict name -> (state, detail), state "wired" or
    "default"; detail the wiring class and path, or the declaring path."""
    sources = read_tree(root)
    classes = find_classes(sources)
    lib_classes = [c for c in classes if c.src.path.split("/")[0] in LIBRARIES]
    by_name = {}
    for c in lib_classes:
        by_name.setdefault(c.name, []).append(c)
    children = {}
    for c in lib_classes:
        for b in c.bases:
            children.setdefault(b, []).append(c)

    def ancestors(cls):
        """Every class the class derives from, directly or through mixins."""
        seen, todo, out = set(), list(cls.bases), []
        while todo:
            n = todo.pop()
            if n in seen:
                continue
            seen.add(n)
            for b in by_name.get(n, []):
                out.append(b)
                todo.extend(b.bases)
        return out, seen

    def descendants(name):
        seen, todo, out = set(), [name], []
        while todo:
            n = todo.pop()
            for ch in children.get(n, []):
                key = (ch.name, ch.src.path, ch.offset)
                if key in seen:
                    continue
                seen.add(key)
                out.append(ch)
                todo.append(ch.name)
        return out

    # The toolkit's controls and forms are widgets whose virtual methods
    # every control overrides as it needs; they are no seams.
    widgets = {WIDGET_ROOT} | {d.name for d in descendants(WIDGET_ROOT)}
    bodies = out_of_line_bodies(sources)
    installed = installed_classes(sources)
    hooks = {}
    for c in lib_classes:
        if not program_source(c.src.path) or not c.src.path.endswith(".h"):
            continue
        texts = {m: c.bodies[m] for m, kind in c.methods.items() if kind == "default"}
        for m, kind in c.methods.items():
            if kind == "declared" and (c.name, m) in bodies:
                texts[m] = bodies[(c.name, m)]
        defaults = list(texts)
        if not defaults or (c.name not in installed and not TABLE_NAME.search(c.name)) or c.name in widgets:
            continue
        subs = [d for d in descendants(c.name) if program_source(d.src.path)]
        below = set(ancestors(c)[1]) | {c.name}
        for m in sorted(set(defaults)):
            wired = []
            for d in subs:
                chain = [d] + [a for a in ancestors(d)[0] if a.name not in below and program_source(a.src.path)]
                if any(m in a.declared for a in chain):
                    wired.append(d)
            key = c.name + "::" + m
            if wired:
                hooks[key] = ("wired", "%s (%s)" % (wired[0].name, wired[0].src.path))
            else:
                hooks[key] = ("default", "%s, %s" % (c.src.path, "does nothing" if does_nothing(texts[m]) else "acts"))
    for name, path in hook_variables(sources):
        by = variable_assigned(sources, name)
        hooks[name] = ("wired", "assigned in " + by) if by else ("default", path)
    # Services and hooks tables: structures of function members that the
    # layers above fill (a member left empty is a call that silently does nothing).
    aliases = function_aliases(sources)
    method_files = {}
    for src in sources:
        for m in re.finditer(r"\b(" + IDENT + r")\s*::\s*~?" + IDENT + r"\s*\(", src.code):
            method_files.setdefault(m.group(1), set()).add(src.path)
    graph = IncludeGraph(sources)
    assignments = Assignments(sources)
    for c in lib_classes:
        if not program_source(c.src.path) or not c.src.path.endswith(".h") or c.name in widgets:
            continue
        members = table_members(c, aliases)
        whole = aggregate_filled(sources, c, graph) if members else None
        for member in members:
            key = c.name + "::" + member.name
            if key in hooks:
                continue
            if member.initialised:
                hooks[key] = ("wired", "its initialiser (%s)" % c.src.path)
                continue
            if whole:
                hooks[key] = ("wired", "the table's aggregate in " + whole)
                continue
            by = member_filled(sources, member, method_files.get(c.name, set()) | {c.src.path}, graph, assignments)
            hooks[key] = ("wired", "assigned in " + by) if by else ("default", "%s, an empty member" % c.src.path)
    for name, path in hook_setters(sources, aliases):
        by = setter_called(sources, name)
        hooks[name] = ("wired", "called in " + by) if by else ("default", "%s, never called with a function" % path)
    return hooks


def read_defaults(path):
    """The lines of hook_defaults.txt: name -> (kind, reason, line number),
    kind "kept" or "pending"; and a list of format problems."""
    entries, problems = {}, []
    pending = None
    if not os.path.exists(path):
        return entries, problems
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            if text.startswith("pending:"):
                pending = text[len("pending:"):].strip()
                if not pending:
                    problems.append("%s:%d: a pending heading names no issue" % (DEFAULTS_FILE, no))
                continue
            parts = text.split(None, 1)
            name = parts[0]
            reason = parts[1].strip() if len(parts) > 1 else ""
            if pending is None and not reason:
                problems.append("%s:%d: %s has no reason" % (DEFAULTS_FILE, no, name))
            if name in entries:
                problems.append("%s:%d: %s is listed twice" % (DEFAULTS_FILE, no, name))
            entries[name] = ("pending" if pending is not None else "kept",
                             (pending + (": " + reason if reason else "")) if pending is not None else reason, no)
    return entries, problems


def check(root):
    """(problems, listing) for the tree at root."""
    hooks = collect(root)
    entries, problems = read_defaults(os.path.join(root, DEFAULTS_FILE))
    listing = []
    for name in sorted(hooks):
        state, detail = hooks[name]
        entry = entries.get(name)
        if state == "wired":
            listing.append("wired    %s   by %s" % (name, detail))
            if entry:
                problems.append("%s:%d: %s is wired (%s); delete its line" % (DEFAULTS_FILE, entry[2], name, detail))
        elif entry:
            listing.append("%-8s %s   %s" % (entry[0], name, entry[1]))
        else:
            listing.append("default  %s   (%s)" % (name, detail))
            problems.append("%s: the programs keep this default and %s does not say why (%s)"
                            % (name, DEFAULTS_FILE, detail))
    for name, entry in sorted(entries.items(), key=lambda kv: kv[1][2]):
        if name not in hooks:
            problems.append("%s:%d: %s is no hook default of the tree" % (DEFAULTS_FILE, entry[2], name))
    return problems, listing


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems, listing = check(root)
    if "--list" in argv:
        print("\n".join(listing))
    counts = {}
    for line in listing:
        counts[line.split()[0]] = counts.get(line.split()[0], 0) + 1
    for p in problems:
        print(p)
    print("hooks: " + ", ".join("%d %s" % (counts[k], k) for k in sorted(counts)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
