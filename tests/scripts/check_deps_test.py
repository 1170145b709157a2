#!/usr/bin/env python3
"""The dependency check and the install script's quick path, run for real.

Usage: check_deps_test.py BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "install-deps.sh")
CHECK = os.path.join(ROOT, "scripts", "check-deps.py")
BUILD = None


# Changes to the install script, each of which the check must refuse.
EDITS = {
    # Qt Charts needs the OpenGL development files, which apt only
    # recommends: without the name in the list a fresh machine lacks them.
    "missing": (" libqt6opengl6-dev", ""),
    "never installed": ("qt6-charts-dev", "qt6-charts-dev libqt6charts6-dev"),
}


class DependencyCheck(unittest.TestCase):
    # Every case runs the whole check over the build, which takes seconds:
    # they are started together, so the suite waits for one run, not for all.
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(BUILD, "build.ninja")):
            raise unittest.SkipTest("the check reads a Ninja build; %s is none" % BUILD)
        cls.text = open(SCRIPT).read()
        cls.scripts = []
        cls.runs = {"as it is": cls.start(SCRIPT)}
        for name, (old, new) in EDITS.items():
            f = tempfile.NamedTemporaryFile("w", suffix=".sh", delete=False)
            f.write(cls.text.replace(old, new, 1))
            f.close()
            cls.scripts.append(f.name)
            cls.runs[name] = cls.start(f.name)

    @classmethod
    def tearDownClass(cls):
        for run in cls.runs.values():
            if run.returncode is None:   # a case that never read its run
                run.communicate()
        for name in cls.scripts:
            os.unlink(name)

    @staticmethod
    def start(install_script):
        return subprocess.Popen([sys.executable, CHECK, "--build", BUILD, "--install-script", install_script],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def check(self, name):
        if name in EDITS:
            self.assertIn(EDITS[name][0], self.text)
        out, _ = self.runs[name].communicate()
        return self.runs[name].returncode, out

    def test_the_install_script_covers_the_build(self):
        code, out = self.check("as it is")
        self.assertEqual(code, 0, out)

    def test_a_package_missing_from_the_list_is_named(self):
        code, out = self.check("missing")
        self.assertEqual(code, 1, out)
        self.assertIn("libqt6opengl6-dev", out)
        self.assertIn("Qt6OpenGL", out)

    def test_a_name_that_never_shows_as_installed_is_named(self):
        code, out = self.check("never installed")
        self.assertEqual(code, 1, out)
        self.assertIn("libqt6charts6-dev", out)

    def test_a_machine_with_everything_calls_no_apt_get(self):
        with tempfile.TemporaryDirectory() as bin_dir:
            marker = os.path.join(bin_dir, "called")
            for tool in ("apt-get", "apt", "sudo"):
                path = os.path.join(bin_dir, tool)
                with open(path, "w") as f:
                    f.write('#!/bin/sh\necho "%s $*" >> "%s"\n' % (tool, marker))
                os.chmod(path, 0o755)
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
            r = subprocess.run(["bash", SCRIPT], env=env, capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertFalse(os.path.exists(marker), open(marker).read() if os.path.exists(marker) else "")


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main(verbosity=2)
