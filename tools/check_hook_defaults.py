#!/usr/bin/env python3
"""Lists every hook default of the libraries and checks that the programs
replace it, or that tools/hook_defaults.txt says why the default stays.

A hook is a seam a lower library declares for a higher one to fill:
  - a hook class: a class with virtual methods that has an installer, a free
    function `Set...(Class*)` / `Install...(Class*)`, or a global `Class*`;
    each of its virtual methods with a body of its own (inline or out of
    line) is a hook default;
  - a hook variable: an `extern std::function<...>` or an extern function
    pointer declared in a header.
A default is wired when the programs' own code (the libraries and the
programs' mains; tests, fuzz targets, benchmarks and tools left out) holds a
class derived from the hook class that overrides the method, or, for a
variable, assigns it somewhere else than in its definition.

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


def hook_variables(sources):
    """Every hook variable: (name, declaring header)."""
    aliases = set()
    for src in sources:
        if not src.path.endswith(".h"):
            continue
        for m in re.finditer(r"\busing\s+(" + IDENT + r")\s*=\s*(?:std::function\s*<|[\w:<>,\s*&]+?\(\s*\*\s*\))",
                             src.code):
            aliases.add(m.group(1))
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
        if not defaults or c.name not in installed or c.name in widgets:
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
