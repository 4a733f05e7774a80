#!/usr/bin/env python3
"""tools/include_graph.py on small trees: each wrong include it must catch, and the trees it must pass."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "tools" / "include_graph.py"


def check(files):
    """Exit status and standard error of the script on a src/ tree made of files {path: text}."""
    with tempfile.TemporaryDirectory() as tmp:
        src = Path(tmp) / "src"
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        run = subprocess.run([sys.executable, str(SCRIPT), str(src)], capture_output=True, text=True)
        return run.returncode, run.stderr


class IncludeGraph(unittest.TestCase):
    def test_trees(self):
        cases = [
            # (what, files, exit status, a text the report must hold)
            ("downward arrows only",
             {"app/a.cpp": '#include "render/b.h"\n#include <string>\n', "render/b.h": '#include "state/c.h"\n',
              "state/c.h": '#include "platform/host.h"\n', "main.cpp": '#include "app/a.h"\n'}, 0, ""),
            ("an arrow up",
             {"output/plot.cpp": '#include "output/plot.h"\n#include "render/map_driver.h"\n'}, 1,
             'output/plot.cpp:2: output includes "render/map_driver.h", a folder above it'),
            ("the drawing including an export writer",
             {"render/map_driver.cpp": '#include "export/dxf.h"\n'}, 1,
             'render/map_driver.cpp:1: render includes "export/dxf.h", a folder above it'),
            ("a menu including an export writer", {"ui/menu.cpp": '#include "export/eps.h"\n'}, 1,
             'ui includes "export/eps.h", a folder above it'),
            ("an export writer on the drawing and the dialogs",
             {"export/dxf.cpp": '#include "render/map_driver.h"\n#include "ui/dialogs.h"\n#include "output/plot.h"\n',
              "app/commands.cpp": '#include "export/dxf.h"\n'}, 0, ""),
            ("two folders including each other",
             {"ui/a.cpp": '#include "settings/b.h"\n', "settings/b.cpp": '#include "ui/a.h"\n'}, 1,
             "cycle: settings -> ui -> settings"),
            ("SDL above the platform", {"ui/a.cpp": "#include <SDL.h>\n"}, 1, "<SDL.h> is a host header"),
            ("POSIX above the platform", {"render/a.cpp": "  #  include <sys/stat.h>\n"}, 1, "<sys/stat.h>"),
            ("SDL inside the platform", {"platform/sdl_host.cpp": "#include <SDL.h>\n#include <unistd.h>\n"}, 0, ""),
            ("the platform's shared parts outside it",
             {"app/a.cpp": '#include "platform/host_parts.h"\n'}, 1, "belongs to the platform's own files"),
            ("a folder without a place", {"gadgets/a.cpp": '#include "state/program.h"\n'}, 1,
             "folder 'gadgets' has no place"),
            ("an include of a folder without a place", {"app/a.cpp": '#include "gadgets/a.h"\n'}, 1,
             "folder 'gadgets'"),
        ]
        for what, files, status, text in cases:
            with self.subTest(what):
                got_status, report = check(files)
                self.assertEqual(got_status, status, report)
                self.assertIn(text, report)


if __name__ == "__main__":
    unittest.main()
