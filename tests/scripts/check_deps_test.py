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


def check(install_script):
    r = subprocess.run([sys.executable, CHECK, "--build", BUILD, "--install-script", install_script],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


class DependencyCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(BUILD, "build.ninja")):
            raise unittest.SkipTest("the check reads a Ninja build; %s is none" % BUILD)

    def script_with(self, old, new):
        text = open(SCRIPT).read()
        self.assertIn(old, text)
        f = tempfile.NamedTemporaryFile("w", suffix=".sh", delete=False)
        f.write(text.replace(old, new, 1))
        f.close()
        self.addCleanup(os.unlink, f.name)
        return f.name

    def test_the_install_script_covers_the_build(self):
        code, out = check(SCRIPT)
        self.assertEqual(code, 0, out)

    def test_a_package_missing_from_the_list_is_named(self):
        # Qt Charts needs the OpenGL development files, which apt only
        # recommends: without the name in the list a fresh machine lacks them.
        code, out = check(self.script_with(" libqt6opengl6-dev", ""))
        self.assertEqual(code, 1, out)
        self.assertIn("libqt6opengl6-dev", out)
        self.assertIn("Qt6OpenGL", out)

    def test_a_name_that_never_shows_as_installed_is_named(self):
        code, out = check(self.script_with("qt6-charts-dev", "qt6-charts-dev libqt6charts6-dev"))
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
