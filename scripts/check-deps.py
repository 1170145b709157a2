#!/usr/bin/env python3
"""Checks that a fresh machine gets every system file the build reads.

A package installed by hand on one machine hides a gap in
scripts/install-deps.sh: the build passes there and fails on the next
machine. This check reads what the last build actually took from the system:

  * every header the compiler opened (`ninja -t deps`),
  * every CMake file the configure step read (the inputs of build.ninja's
    own re-run rule: package configuration files, find modules),
  * every library the link lines name (absolute paths and -l flags),
  * the compiler, the compiler launcher and the build tool,

finds the Debian package that owns each (dpkg's own file lists) and checks
that the install script brings that package to a fresh machine: named in its
`packages=( ... )` list, a hard dependency (Depends or Pre-Depends) of one of
them, recursively, or part of the machine's base image
(scripts/base-image-packages.txt). Recommends count only when the script lets
apt install them. Every listed name must also be installed here: a name that
never shows as installed (a virtual package) sends the script to apt-get on
every run.

Usage: check-deps.py [--build DIR] [--install-script FILE] [--base-image FILE]
Exit 0 when every file is covered, 1 with the packages that are not, 2 when
there is nothing to check (no Ninja build) or a file named cannot be read.
"""
import argparse
import functools
import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.realpath(__file__))
ROOT = os.path.dirname(HERE)


def run(*cmd):
    return subprocess.run(cmd, capture_output=True, text=True, check=False).stdout


def bare(name):
    """Package name without architecture qualifier or version."""
    return name.strip().split()[0].split(":")[0] if name.strip() else ""


def listed_packages(script_text):
    m = re.search(r"^\s*packages=\((.*?)\)", script_text, re.S | re.M)
    if not m:
        return None
    words = []
    for line in m.group(1).splitlines():
        words += line.split("#", 1)[0].split()
    return words


# ------------------------------------------------------------------ packages

class Packages:
    """Depends, Pre-Depends, Recommends and Provides, from dpkg for what is
    installed here and from apt's cache for anything else."""

    def __init__(self):
        self.info = {}
        fmt = "${Package}\\t${Depends}\\t${Pre-Depends}\\t${Recommends}\\t${Provides}\\t${db:Status-Abbrev}\\n"
        for line in run("dpkg-query", "-W", "-f=" + fmt).splitlines():
            parts = line.split("\t")
            if len(parts) != 6 or not parts[5].startswith("ii"):
                continue
            self.info[parts[0]] = self._entry(parts[1], parts[2], parts[3], parts[4])
        self.installed = set(self.info)
        self.providers = {}
        for name, e in self.info.items():
            for v in e["provides"]:
                self.providers.setdefault(v, []).append(name)

    @staticmethod
    def _groups(field):
        groups = []
        for group in field.split(","):
            alts = [bare(a) for a in group.split("|") if bare(a)]
            if alts:
                groups.append(alts)
        return groups

    def _entry(self, depends, predepends, recommends, provides):
        return {
            "hard": self._groups(depends) + self._groups(predepends),
            "recommends": self._groups(recommends),
            "provides": [bare(p) for p in provides.split(",") if bare(p)],
        }

    def get(self, name):
        if name not in self.info:
            text = run("apt-cache", "show", "--no-all-versions", name)
            fields = {}
            for line in text.splitlines():
                if line and not line.startswith(" ") and ":" in line:
                    key, value = line.split(":", 1)
                    fields.setdefault(key, value.strip())
            if not fields.get("Package"):
                self.info[name] = None
            else:
                self.info[name] = self._entry(fields.get("Depends", ""), fields.get("Pre-Depends", ""),
                                              fields.get("Recommends", ""), fields.get("Provides", ""))
        return self.info[name]

    def providers_of(self, virtual):
        found = list(self.providers.get(virtual, []))
        if not found:
            for line in run("apt-cache", "showpkg", virtual).split("Reverse Provides:", 1)[-1].splitlines():
                if line.strip():
                    found.append(bare(line))
        return found


def fresh_machine(packages, listed, base_image, with_recommends):
    """The packages a fresh machine has once the script has run: the base
    image, the listed ones and what apt pulls in for them. An alternative
    already present satisfies its group; otherwise apt takes the first one
    (a virtual name by its provider)."""
    have = set(base_image)
    provided = set()
    for name in have:
        e = packages.get(name) if name in packages.installed else None
        if e:
            provided.update(e["provides"])
    queue = [p for p in listed if p not in have]
    have.update(queue)
    while queue:
        name = queue.pop()
        e = packages.get(name)
        if not e:
            continue
        provided.update(e["provides"])
        groups = e["hard"] + (e["recommends"] if with_recommends else [])
        for alts in groups:
            if any(a in have or a in provided for a in alts):
                continue
            choice = None
            for a in alts:
                if packages.get(a):
                    choice = a
                    break
                providers = packages.providers_of(a)
                if providers:
                    here = [p for p in providers if p in packages.installed]
                    choice = (here or providers)[0]
                    break
            if choice and choice not in have:
                have.add(choice)
                queue.append(choice)
    return have


# ------------------------------------------------------------ files used

def files_used(build):
    used = set()
    project = os.path.realpath(ROOT)
    build_real = os.path.realpath(build)

    # The deps list names a header once for every object that includes it
    # (hundreds of thousands of lines for a few thousand files), and the link
    # lines repeat the same libraries: each path is resolved once.
    @functools.lru_cache(maxsize=None)
    def system(path):
        if not path.startswith("/"):
            return False
        real = os.path.realpath(path)
        return not (real.startswith(project + "/") or real.startswith(build_real + "/") or real.startswith("/tmp/"))

    headers = {line.strip() for line in run("ninja", "-C", build, "-t", "deps").splitlines()
               if line.startswith((" ", "\t"))}
    used.update(path for path in headers if system(path))

    ninja_file = open(os.path.join(build, "build.ninja"), errors="replace").read()
    rerun = re.search(r"^build build\.ninja: RERUN_CMAKE (.*)$", ninja_file, re.M)
    if rerun:
        for path in rerun.group(1).replace("|", " ").split():
            if system(path):
                used.add(path)
    flags = set()
    for line in ninja_file.splitlines():
        if not line.lstrip().startswith("LINK_LIBRARIES") and not line.lstrip().startswith("LINK_PATH"):
            continue
        for path in re.findall(r"(?:^|[\s=])(/[^\s:;]+\.(?:so(?:\.[0-9]+)*|a))(?=\s|$)", line):
            if system(path):
                used.add(path)
        for lib in re.findall(r"(?:^|\s)-l([A-Za-z0-9_+.-]+)", line):
            flags.add(lib)
    for lib in sorted(flags):
        found = run("g++", "-print-file-name=lib%s.so" % lib).strip()
        if found.startswith("/") and os.path.exists(found):
            used.add(found)

    cache = os.path.join(build, "CMakeCache.txt")
    if os.path.isfile(cache):
        for line in open(cache, errors="replace"):
            m = re.match(r"(CMAKE_(?:C|CXX)_COMPILER(?:_LAUNCHER)?|CMAKE_MAKE_PROGRAM):[A-Z]+=(/\S+)", line)
            if m and system(m.group(2)) and os.path.exists(m.group(2)):
                used.add(m.group(2))
    return used


def owners():
    owner = {}
    for lst in glob.glob("/var/lib/dpkg/info/*.list"):
        pkg = os.path.basename(lst)[:-len(".list")].split(":")[0]
        try:
            with open(lst, errors="replace") as f:
                for line in f:
                    owner.setdefault(line.rstrip("\n"), pkg)
        except OSError:
            pass
    return owner


def owner_of(path, owner):
    candidates = [path, os.path.realpath(path)]
    for p in list(candidates):
        # Merged /usr: dpkg may list a file under /lib, /bin or /sbin.
        for top in ("/lib/", "/bin/", "/sbin/", "/lib64/"):
            if p.startswith("/usr" + top):
                candidates.append(p[len("/usr"):])
            elif p.startswith(top):
                candidates.append("/usr" + p)
        # A file reached through a symlinked folder is listed under the folder's real name.
        candidates.append(os.path.join(os.path.realpath(os.path.dirname(p)), os.path.basename(p)))
    for p in candidates:
        if p in owner:
            return owner[p]
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--install-script", default=os.path.join(ROOT, "scripts", "install-deps.sh"))
    ap.add_argument("--base-image", default=os.path.join(HERE, "base-image-packages.txt"))
    args = ap.parse_args()

    if not os.path.isfile(os.path.join(args.build, "build.ninja")):
        print("check-deps: no Ninja build in %s to read; build first" % args.build)
        return 2
    try:
        script = open(args.install_script).read()
        base_image = {bare(l) for l in open(args.base_image) if bare(l)}
    except OSError as e:
        print("check-deps: %s" % e)
        return 2
    listed = listed_packages(script)
    if listed is None:
        print("check-deps: no packages=( ... ) list in %s" % args.install_script)
        return 2

    packages = Packages()
    # A listed name that never shows as installed (a virtual package, a
    # misspelling) sends the script's quick path to apt-get on every run.
    not_installed = [p for p in listed if p not in packages.installed]
    with_recommends = "--no-install-recommends" not in script
    have = fresh_machine(packages, listed, base_image, with_recommends)
    owner = owners()

    missing, unowned = {}, []
    used = files_used(args.build)
    for path in sorted(used):
        pkg = owner_of(path, owner)
        if pkg is None:
            unowned.append(path)
        elif pkg not in have:
            missing.setdefault(pkg, path)

    if not_installed:
        print("check-deps: listed in %s but not installed here (a virtual or unknown name makes "
              "every run call apt-get): %s" % (args.install_script, " ".join(not_installed)))
    if missing or unowned or not_installed:
        if missing:
            print("check-deps: the build reads files of packages that %s does not install on a fresh machine; "
                  "add them to its list:" % args.install_script)
            for pkg, path in sorted(missing.items()):
                print("  %s  (e.g. %s)" % (pkg, path))
        if unowned:
            print("check-deps: the build reads system files that no package installs:")
            for path in unowned[:20]:
                print("  " + path)
        return 1
    print("check-deps: %d system files read by the build, all from packages a fresh machine gets" % len(used))
    return 0


if __name__ == "__main__":
    sys.exit(main())
