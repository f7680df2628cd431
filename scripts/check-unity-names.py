#!/usr/bin/env python3
"""Checks that any grouping of a target's sources into unity batches builds.

A unity batch compiles several sources as one file, so what one source
declares at namespace scope is seen by every source after it in the batch.
Two sources of one target that declare the same name there (a static or
anonymous-namespace function, a file-local constant or variable, a class,
enum, type alias or using-declaration), or a macro of one source that another
source defines or declares, compile apart but not together. This check
finds every such pair within each target, whatever the batches are today.

Names are compared by their enclosing named namespaces (an anonymous
namespace adds nothing: within one batch it is one namespace); an overload of
the same name counts as a repeat. Qualified definitions (Foo::bar) and
declarations marked extern are not file-local and are skipped, and so are
statements that open with a function-like macro (TEST_F(...) and the like).
Aliases and using-declarations may repeat word for word, as C++ allows; a
using-directive of a source brings the names its headers declare in that
namespace to the sources after it.

The names the project's headers declare count as well: a header that one
source includes is seen by every source after it in a batch, so a file-local
name of another source may not repeat a name such a header declares.

Prints each repeat and exits 1.

  check-unity-names.py TARGETS_FILE

TARGETS_FILE holds one target a line: its name, a tab, and its sources
separated by ";" (absolute paths; anything but a C++ source is ignored).
"""
import os
import re
import sys

SOURCE = re.compile(r"\.(cpp|cc|cxx|c)$")
CLASS_KEYS = {"class", "struct", "union", "enum"}
SPECIFIERS = {"static", "inline", "constexpr", "const", "volatile", "thread_local", "mutable",
              "register", "consteval", "constinit", "typename", "unsigned", "signed"}
TOKEN = re.compile(r"""
    (?P<ws>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<punct>::|->|\.\.\.|[{}()\[\];,<>=*&:~!?.+\-/%^|#@$\\])
""", re.S | re.X)


def lex(text):
    """The tokens (kind, text, line) of a source's code, comments and blanks
    dropped, and its preprocessor lines [(directive, line)]."""
    lines = text.split("\n")
    directives = []
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("#"):
            start, directive = i, lines[i]
            lines[i] = ""
            while directive.endswith("\\") and i + 1 < len(lines):
                i += 1
                directive = directive[:-1] + " " + lines[i]
                lines[i] = ""
            directives.append((directive.strip(), start + 1))
        i += 1
    text = "\n".join(lines)
    tokens, pos, line = [], 0, 1
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            pos += 1
            continue
        kind = "raw" if m.lastgroup == "delim" else m.lastgroup
        if kind not in ("ws", "comment"):
            tokens.append(("string" if kind in ("raw", "char") else kind, m.group(0), line))
        line += m.group(0).count("\n")
        pos = m.end()
    return tokens, directives


def skip_balanced(toks, i):
    """Index after the bracket group opening at toks[i]."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    stack = [pairs[toks[i][1]]]
    i += 1
    while i < len(toks) and stack:
        t = toks[i][1]
        if toks[i][0] == "punct":
            if t in pairs:
                stack.append(pairs[t])
            elif t in (")", "]", "}"):
                stack.pop()
        i += 1
    return i


ANGLES = {"<": 1, ">": -1, ">>": -2}


def skip_angles(toks, i):
    """Index after the template argument list opening at toks[i] ("<")."""
    depth = 0
    while i < len(toks):
        t = toks[i][1]
        if t in ("(", "[", "{"):
            i = skip_balanced(toks, i)
            continue
        depth += ANGLES.get(t, 0)
        i += 1
        if depth <= 0:
            return i
    return i


def declared_names(stmt):
    """The names a namespace-scope statement (tokens up to its ";" or body,
    bodies and initialisers removed) declares: [(name, line)]."""
    words = [t for t in stmt if t[0] != "pp"]
    if not words:
        return []
    first = words[0][1]
    # A statement that opens with a function-like macro: TEST_F(...), Q_...(...).
    if words[0][0] == "ident" and re.fullmatch(r"[A-Z][A-Z0-9_]*", first) and len(words) > 1 and words[1][1] == "(":
        return []
    if first in ("static_assert", "friend", "asm", "template") or first == "extern":
        return []
    if first == "using":
        if len(words) > 1 and words[1][1] == "namespace":
            # A using-directive: noted under a key no name can have.
            return [("using namespace " + "".join(w[1] for w in words[2:]), words[0][2], False)]
        if len(words) > 2 and words[2][1] == "=":
            return [(words[1][1], words[1][2], False)]
        idents = [w for w in words if w[0] == "ident" and w[1] != "typename"]
        return [(idents[-1][1], idents[-1][2], False)] if idents else []
    # Drop attributes and alignas(...).
    clean, i = [], 0
    while i < len(words):
        if words[i][1] == "[" and i + 1 < len(words) and words[i + 1][1] == "[":
            i = skip_balanced(words, i)
            continue
        if words[i][1] in ("alignas", "__attribute__", "__declspec") and i + 1 < len(words) and words[i + 1][1] == "(":
            i = skip_balanced(words, i + 1)
            continue
        clean.append(words[i])
        i += 1
    words = clean
    j = 0
    while j < len(words) and words[j][1] in SPECIFIERS | {"typedef"}:
        j += 1
    if j < len(words) and words[j][1] in CLASS_KEYS:
        k = j + 1
        if k < len(words) and words[k][1] in ("class", "struct"):
            k += 1  # enum class
        has_body = any(w[1] == "{}" for w in words)
        # A member class defined out of its class (struct A::B { ... }) is
        # named with its class: A is declared elsewhere, not here.
        name, n = (words[k][1], k) if k < len(words) else (None, k)
        while name and n + 2 < len(words) and words[n + 1][1] == "::" and words[n + 2][0] == "ident":
            n += 2
            name += "::" + words[n][1]
        if has_body and k < len(words) and words[k][0] == "ident" and words[k][1] != "final":
            names = [(name, words[k][2], False)]
            body = next(n for n, w in enumerate(words) if w[1] == "{}")
            return names + declarators(words[body + 1:])
        if has_body:
            body = next(n for n, w in enumerate(words) if w[1] == "{}")
            return declarators(words[body + 1:])
        # A forward declaration, or a variable of an elaborated type.
        if len(words) > k + 1 and words[k][0] == "ident":
            return declarators(words[k + 1:])
        return []
    return declarators(words)


def declarators(words):
    """Names of the declarators in words (a declaration less its specifiers
    and bodies): a function's name before its "(", a variable's last name
    before "[", "=" or "," at depth 0."""
    names = []
    depth = 0
    current = []
    for w in words + [("punct", ",", 0)]:
        t = w[1]
        if t in ("(", "[", "<") and w[0] == "punct":
            depth += 1
        elif t in (")", "]", ">") and w[0] == "punct":
            depth -= 1
        elif t == ">>":
            depth -= 2
        if depth == 0 and t == ",":
            name = declarator_name(current)
            if name:
                names.append(name)
            current = []
            continue
        current.append(w)
    return names


def declarator_name(ws):
    # Cut at an initialiser.
    for n, w in enumerate(ws):
        if w[1] == "=":
            ws = ws[:n]
            break
    # A pointer to function: ( * name ) ( ... ), where the first "(" does not
    # follow a name.
    first = next((n for n, w in enumerate(ws) if w[1] == "("), None)
    if first is not None and (first == 0 or ws[first - 1][0] != "ident") and first + 2 < len(ws) \
            and ws[first + 1][1] in ("*", "&") and ws[first + 2][0] == "ident":
        return (ws[first + 2][1], ws[first + 2][2])
    depth = 0
    last = None
    for n, w in enumerate(ws):
        t = w[1]
        if w[0] == "punct" and t in ("(", "[") and depth == 0:
            break
        depth += ANGLES.get(t, 0)
        if depth == 0 and w[0] == "ident":
            last = (w, n)
    if not last:
        return None
    w, n = last
    if n > 0 and ws[n - 1][1] in ("::", "~", "operator"):
        return None
    if w[1] in ("operator", "const", "override", "final", "noexcept", "volatile") or w[1] in SPECIFIERS:
        return None
    return (w[1], w[2], n + 1 < len(ws) and ws[n + 1][1] == "(")


def closing(words):
    """Index of the ")" closing the first "(" in words, or -1."""
    depth = 0
    for n, w in enumerate(words):
        if w == "(":
            depth += 1
        elif w == ")":
            depth -= 1
            if depth == 0:
                return n
    return -1


def file_names(path):
    """{key: (line, file-local, alias text or None)} of the names a source
    declares at namespace scope, and {macro: line} of the macros it leaves
    defined."""
    toks, directives = lex(open(path, errors="replace").read())
    names, macros = {}, {}
    for directive, line in directives:
        m = re.match(r"#\s*(define|undef)\s+(\w+)", directive)
        if m and m.group(1) == "define":
            macros.setdefault(m.group(2), line)
        elif m:
            macros.pop(m.group(2), None)
    scopes = []  # named namespaces (None for an anonymous one, "" for extern "C")
    stmt = []
    i = 0

    def record(name, line, local, alias=None):
        prefix = "::".join(s for s in scopes if s)
        if name.startswith("using namespace "):
            # The namespace it names, as seen from where it stands.
            target = name[len("using namespace "):].lstrip(":")
            names.setdefault(name if not prefix or name.startswith("using namespace ::")
                             else f"using namespace {prefix}::{target}", (line, False, None))
            return
        names.setdefault(f"{prefix}::{name}" if prefix else name, (line, local, alias))

    def flush():
        words = [w[1] for w in stmt]
        anonymous = None in scopes
        # An alias or using-declaration may be repeated as long as it says the same.
        alias = " ".join(words) if words[:1] == ["using"] or words[:1] == ["typedef"] else None
        for name, line, function in declared_names(stmt):
            # A function of external linkage is declared in a header, which
            # every source that could meet it includes: its overloads are fine.
            record(name, line, not function or anonymous or "static" in words, alias)
        stmt.clear()

    while i < len(toks):
        kind, t, line = toks[i]
        if not stmt and t == "namespace":
            j = i + 1
            parts = []
            while j < len(toks) and toks[j][1] not in ("{", ";", "="):
                if toks[j][0] == "ident" and toks[j][1] != "inline":
                    parts.append(toks[j][1])
                j += 1
            if j < len(toks) and toks[j][1] == "{":
                scopes.append("::".join(parts) or None)
                i = j + 1
                continue
            # A namespace alias: namespace x = y;
            end = j
            while end < len(toks) and toks[end][1] != ";":
                end += 1
            record(parts[0] if parts else "namespace", line, True, " ".join(t[1] for t in toks[i:end]))
            i = end + 1
            continue
        if not stmt and t == "extern" and i + 2 < len(toks) and toks[i + 1][0] == "string" and toks[i + 2][1] == "{":
            scopes.append("")
            i += 3
            continue
        if not stmt and t == "template" and i + 1 < len(toks) and toks[i + 1][1] == "<":
            i = skip_angles(toks, i + 1)
            continue
        if not stmt and t == "}":
            if scopes:
                scopes.pop()
            i += 1
            continue
        if t == ";":
            flush()
            i += 1
            continue
        if t in ("(", "["):
            j = skip_balanced(toks, i)
            stmt.extend(toks[i:j])
            i = j
            continue
        if t == "{":
            words = [w[1] for w in stmt]
            j = skip_balanced(toks, i)
            head = words[:]
            keyed = next((w for w in head if w not in SPECIFIERS and w != "typedef" and w != "template"), None)
            if "=" in head:
                stmt.append(("punct", "{}", line))  # an initialiser
                i = j
                continue
            if keyed in CLASS_KEYS:
                stmt.append(("punct", "{}", line))  # a class or enum body
                i = j
                continue
            close = closing(head)
            if close >= 0:
                # A function: past a constructor's member initialisers, the
                # body is the brace that follows ")" or "}" or a keyword.
                in_init = ":" in head[close + 1:]
                prev = stmt[-1] if stmt else None
                if in_init and prev and (prev[0] == "ident" or prev[1] == ">"):
                    stmt.append(("punct", "{}", line))
                    i = j
                    continue
                flush_body = stmt[:]
                stmt.clear()
                stmt.extend(flush_body)
                # Names come from the declarator only.
                cut = head.index(":", close + 1) if in_init else len(head)
                del stmt[cut:]
                flush()
                i = j
                continue
            # A braced initialiser: Type name{...}.
            stmt.append(("punct", "{}", line))
            i = j
            continue
        stmt.append(toks[i])
        i += 1
    flush()
    return names, macros


HEADER = re.compile(r"\.(h|hh|hpp|hxx|inc|inl|ipp|tcc)$")
INCLUDE = re.compile(r'\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)')


class Headers:
    """The project's headers below root, and which of them a file includes,
    directly or through another."""

    def __init__(self, root):
        self.root = root
        self.by_suffix = {}
        for folder, dirs, files in os.walk(root):
            if folder == root:
                dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            for f in files:
                if HEADER.search(f):
                    path = os.path.join(folder, f)
                    parts = os.path.relpath(path, root).split(os.sep)
                    for n in range(len(parts)):
                        self.by_suffix.setdefault("/".join(parts[n:]), []).append(path)
        self.closure = {}

    def resolve(self, inc, including):
        for base in (os.path.dirname(including), self.root):
            path = os.path.normpath(os.path.join(base, inc))
            if os.path.isfile(path):
                return path
        found = self.by_suffix.get(os.path.normpath(inc), [])
        return found[0] if len(found) == 1 else None

    def included(self, path):
        if path not in self.closure:
            self.closure[path] = set()
            found = set()
            for line in open(path, errors="replace"):
                m = INCLUDE.match(line)
                header = m and self.resolve(m.group(1) or m.group(2), path)
                if header and HEADER.search(header):
                    found |= {header} | self.included(header)
            self.closure[path] = found
        return self.closure[path]


def main():
    violations = []
    rows = [row.rstrip("\n").partition("\t") for row in open(sys.argv[1]) if row.strip()]
    every = [s for _, _, sources in rows for s in sources.split(";") if SOURCE.search(s)]
    headers = Headers(os.path.commonpath(every) if every else "/")
    header_names = {}
    for target, _, sources in rows:
        seen = {}    # key -> [(source, line, file-local, alias text)]
        defined = {}  # macro -> (source, line)
        bare = {}    # unqualified name -> (source, line), for macros
        srcs = sorted({s for s in sources.split(";") if SOURCE.search(s)})
        # What the headers each source includes declare, which a source
        # after it in a batch meets though it includes none of them.
        # A using-directive of a source brings the names of its namespace
        # to the scope it stands in, for the sources after it too.
        offered = {}  # key -> [(header, line, file-local, alias text, source)]
        for src in srcs:
            names = file_names(src)[0]
            directives = [k[len("using namespace "):] for k in names if k.startswith("using namespace ")]
            for header in sorted(headers.included(src)):
                if header not in header_names:
                    header_names[header] = file_names(header)[0]
                for key, (line, local, alias) in header_names[header].items():
                    if key.startswith("using namespace "):
                        continue
                    offered.setdefault(key, []).append((header, line, local, alias, src))
                    for space in directives:
                        if key.startswith(space + "::"):
                            offered.setdefault(key[len(space) + 2:], []).append((header, line, local, alias, src))
        for src in srcs:
            names, macros = file_names(src)
            names = {k: v for k, v in names.items() if not k.startswith("using namespace ")}
            own = headers.included(src)
            for key, (line, local, alias) in names.items():
                for header, hline, hlocal, halias, user in offered.get(key, []):
                    if user != src and header not in own and (local or hlocal) and (alias is None or alias != halias):
                        violations.append(f"{src}:{line}: {target}: {key} also declared at {header}:{hline}"
                                          f" (included by {user})")
                        break
            for key, (line, local, alias) in names.items():
                for other, oline, olocal, oalias in seen.get(key, []):
                    if (local or olocal) and (alias is None or alias != oalias):
                        violations.append(f"{src}:{line}: {target}: {key} also declared at {other}:{oline}")
                        break
                seen.setdefault(key, []).append((src, line, local, alias))
                bare.setdefault(key.rsplit("::", 1)[-1], (src, line))
            for macro, line in macros.items():
                if macro in defined and defined[macro][0] != src:
                    other, oline = defined[macro]
                    violations.append(f"{src}:{line}: {target}: macro {macro} also defined at {other}:{oline}")
                defined.setdefault(macro, (src, line))
        for macro, (src, line) in defined.items():
            if macro in bare and bare[macro][0] != src:
                other, oline = bare[macro]
                violations.append(f"{src}:{line}: {target}: macro {macro} names {other}:{oline}")
    for v in violations:
        print(v)
    print(f"unity names: {len(violations)} repeat(s)")
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main())
