#!/usr/bin/env python3
"""The floor check on small trees: it passes a tree that keeps its floors, and fails on an include that
runs up, on a cycle within a floor, on a pending arrow that is gone from the code, on a file in a
folder that stands on no floor, on a header that forward-declares a class of a higher floor, on a
file of the model target that includes one the UI target builds, on a header of the model target that
declares a class only the UI target defines, where the wrapper above the library and the library
itself cross the wrapper's split of its model and controller targets, on a file outside the formats'
faces that includes the plug-in object, and where the wrapper's own folders break their floors."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "check-floors.py"
FLOORS = "low: Base\nmiddle: Widgets\nfamilies: Widgets/*\ntop: Browser Tools\n"


class FloorCheck(unittest.TestCase):
    def run_check(self, files, pending="", cmake=None):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "src"
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            if cmake is not None:
                (Path(folder) / "CMakeLists.txt").write_text(cmake)
            (Path(folder) / "floors.conf").write_text(FLOORS)
            (Path(folder) / "pending.txt").write_text(pending)
            done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), "--conf",
                                   str(Path(folder) / "floors.conf"), "--pending", str(Path(folder) / "pending.txt")],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

    KEEPS = {
        "Base/Value.h": "#pragma once\n",
        "Widgets/Button.h": '#include "Base/Value.h"\n',
        "Widgets/Sliders/Knob.h": '#include "Widgets/Button.h"\n#include "Base/Value.h"\n',
        "Widgets/Lists/List.h": '#include "Widgets/Sliders/Knob.h"\n',
        "Browser/View.cpp": '#include "Widgets/Lists/List.h"\n#include "Tools/Tool.h"\n#include <vector>\n',
        "Tools/Tool.h": '#include "Base/Value.h"\n#include "Missing/Elsewhere.h"\n',
    }

    # Classes defined on each floor, and lower headers that declare classes without naming a higher
    # floor's: one of their own floor or below, a toolkit's, one of a higher floor's name in another
    # namespace, a nested class, a friend, a parameter of a template, one in a comment or a string.
    DECLARING = {
        "Base/Value.h": "namespace N {\nclass Value\n{\n};\n}\n",
        "Widgets/Button.h": "namespace N {\nclass Value;\nclass API Button final : public Value\n{\n    class Look;\n"
                            "    friend class Knob;\n};\n}\n",
        "Widgets/Sliders/Knob.h": "namespace N {\ntemplate <class T>\nclass Knob;\ntemplate <typename T>\n"
                                  "class Knob\n{\n};\n}\n",
        "Browser/View.cpp": "namespace N {\nnamespace {\nstruct Row\n{\n};\n}\nstruct Page\n{\n};\n}\n",
        "Base/Uses.h": "namespace juce {\nclass Button;\n}\nnamespace N {\nclass Row;\nenum class Page;\n"
                       "// class Page;\nconst char* kText = \"class Page;\";\n"
                       "struct Holder\n{\n    class Page* mPage;\n};\n}\n",
    }

    def test_a_tree_that_keeps_its_floors_passes(self):
        code, out = self.run_check(self.KEEPS)
        self.assertEqual(code, 0, out)
        self.assertIn("0 new", out)

    def test_what_breaks_the_floors_fails_and_is_named(self):
        cases = [
            ("an include up a floor", {"Base/Value.h": '#include "Widgets/Button.h"\n'},
             "Base/Value.h:1: includes Widgets/Button.h"),
            ("a root control that includes a family", {"Widgets/Button.h": '#include "Widgets/Sliders/Knob.h"\n'},
             "Widgets/Button.h:1: includes Widgets/Sliders/Knob.h"),
            ("a file found beside its includer", {"Base/Value.h": '#include "../Browser/View.cpp"\n'},
             "Base/Value.h:1: includes Browser/View.cpp"),
            ("a cycle of two folders on one floor", {"Tools/Tool.h": '#include "Browser/View.cpp"\n'},
             "a cycle of Browser, Tools"),
            ("a cycle of two families", {"Widgets/Sliders/Knob.h": '#include "Widgets/Lists/List.h"\n'},
             "a cycle of Widgets/Lists, Widgets/Sliders"),
            ("a file in a folder on no floor", {"Extras/Panel.h": '#include "Widgets/Button.h"\n'},
             "Extras is on no floor of floors.conf"),
            ("a file in a subfolder of a folder on no floor", {"Extras/Deep/Panel.cpp": ""},
             "Extras/Deep is on no floor of floors.conf"),
            ("a file at the library's root", {"Loose.h": "#pragma once\n"},
             "(the library's root) is on no floor of floors.conf"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                code, out = self.run_check({**self.KEEPS, **change})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_header_declaring_what_only_a_higher_floor_defines_fails_and_is_named(self):
        code, out = self.run_check({**self.KEEPS, **self.DECLARING})
        self.assertEqual(code, 0, out)
        self.assertIn("0 new, 0 listed but gone", out.splitlines()[-1])
        cases = [
            ("a class of the basic controls", "Base/Uses.h", "namespace N {\nclass Button;\n}\n",
             "Base/Uses.h:2: declares N::Button (defined on floor 2, above 1)"),
            ("a class template of a family", "Base/Uses.h", "namespace N {\ntemplate <class T>\nclass Knob;\n}\n",
             "Base/Uses.h:3: declares N::Knob (defined on floor 3, above 1)"),
            ("a family's class declared by another family", "Widgets/Lists/List.h",
             "namespace N {\ntemplate <class T>\nclass Knob;\n}\n", None),
            ("its own class in nested namespaces, not the family's N::Knob", "Widgets/Button.h",
             "namespace N {\nnamespace Deep {\nclass Knob;\n}\n}\nnamespace N::Deep {\nclass Knob\n{\n};\n}\n", None),
            ("a class of a family, written after a nested namespace", "Base/Value.h",
             "namespace N::Deep {\nclass Helper\n{\n};\n}\n\nnamespace N {\nclass Knob;\n}\n",
             "Base/Value.h:8: declares N::Knob (defined on floor 3, above 1)"),
            ("a class only a source file of the top floor defines", "Widgets/Button.h",
             "namespace N {\nstruct Page;\n}\n", "Widgets/Button.h:2: declares N::Page (defined on floor 4, above 2)"),
        ]
        for what, name, text, expected in cases:
            with self.subTest(what):
                code, out = self.run_check({**self.KEEPS, **self.DECLARING, name: text})
                if expected is None:
                    self.assertEqual(code, 0, out)
                    continue
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_a_pending_declaration_is_reported_until_cut_and_its_entry_must_then_go(self):
        up = {**self.KEEPS, **self.DECLARING, "Base/Uses.h": "namespace N {\nclass Button;\n}\n"}
        pending = "Base/Uses.h declares N::Button\n"
        code, out = self.run_check(up, pending)
        self.assertEqual(code, 0, out)
        self.assertIn("1 forward declarations of higher floors' classes still to cut", out)
        code, out = self.run_check({**self.KEEPS, **self.DECLARING}, pending)
        self.assertEqual(code, 1, out)
        self.assertIn("take it off pending.txt: Base/Uses.h declares N::Button", out)

    def test_a_model_file_that_includes_what_the_ui_target_builds_fails_whatever_its_floor(self):
        # Browser (the model) stands above the widgets, so its includes of them keep the floors; the target split
        # still forbids them. Tools, on the same floor, is built into the UI target and may include them.
        cmake = "set(JUCENORVANELIB_UI_FOLDERS Widgets)\nlist(APPEND JUCENORVANELIB_UI_FOLDERS Tools)\n"
        tree = {**self.KEEPS, "Browser/View.cpp": '#include "Base/Value.h"\n',
                "Tools/Tool.h": '#include "Widgets/Button.h"\n#include "Widgets/Lists/List.h"\n'}
        code, out = self.run_check(tree, cmake=cmake)
        self.assertEqual(code, 0, out)
        self.assertIn("0 includes of UI-target files by the model target", out)
        cases = [
            ("a root control", {"Browser/Model.h": '#include "Base/Value.h"\n#include "Widgets/Button.h"\n'},
             "Browser/Model.h:2 of the model target includes Widgets/Button.h, which the UI target builds"),
            ("a family's header found beside its includer", {"Browser/Model.cpp": '#include "../Widgets/Sliders/Knob.h"\n'},
             "Browser/Model.cpp:1 of the model target includes Widgets/Sliders/Knob.h, which the UI target builds"),
            ("a folder the CMake file appends, beside the includer on its floor",
             {"Browser/Model.h": '#include "Tools/Tool.h"\n'},
             "Browser/Model.h:1 of the model target includes Tools/Tool.h, which the UI target builds"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                code, out = self.run_check({**tree, **change}, cmake=cmake)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertIn("1 includes of UI-target files by the model target", out)
        code, out = self.run_check({**tree, "Browser/Model.h": '#include "Widgets/Button.h"\n'})
        self.assertEqual(code, 0, "without a CMake file beside the tree there are no targets to check: " + out)

    def test_a_model_header_declaring_what_only_the_ui_target_defines_fails_whatever_its_floor(self):
        # Browser (the model) stands above the widgets, so the floors let it name them; the target split does not.
        # A class the model defines too, or a toolkit's, may be declared; so may a UI header declare a widget.
        cmake = "set(JUCENORVANELIB_UI_FOLDERS Widgets)\nlist(APPEND JUCENORVANELIB_UI_FOLDERS Tools)\n"
        tree = {**self.KEEPS, **self.DECLARING,
                "Base/Both.h": "namespace N {\nclass Both\n{\n};\n}\n",
                "Tools/Both.h": "namespace N {\nclass Both\n{\n};\nclass Tool\n{\n};\n}\n",
                "Browser/Model.h": "namespace N {\nclass Both;\nclass Value;\n}\nnamespace juce {\nclass Label;\n}\n",
                "Tools/Tool.h": "namespace N {\nclass Button;\n}\n"}
        code, out = self.run_check(tree, cmake=cmake)
        self.assertEqual(code, 0, out)
        self.assertIn("0 declarations of UI-target classes by the model target's headers", out)
        cases = [
            ("a root control", {"Browser/Model.h": "namespace N {\nclass Value;\nclass Button;\n}\n"},
             "Browser/Model.h:3 of the model target declares N::Button, which only the UI target defines"),
            ("a family's class, nested namespaces", {"Browser/Model.h": "namespace N {\nnamespace W {\n}\n}\n"
                                                                        "namespace N {\ntemplate <class T>\nclass Knob;\n}\n"},
             "Browser/Model.h:7 of the model target declares N::Knob, which only the UI target defines"),
            ("a class of a folder the CMake file appends", {"Browser/Model.h": "namespace N {\nclass Tool;\n}\n"},
             "Browser/Model.h:2 of the model target declares N::Tool, which only the UI target defines"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                code, out = self.run_check({**tree, **change}, cmake=cmake)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertIn("1 declarations of UI-target classes by the model target's headers", out)
        code, out = self.run_check({**tree, **cases[0][1]})
        self.assertEqual(code, 0, "without a CMake file beside the tree there are no targets to check: " + out)

    def test_a_pending_arrow_is_reported_until_cut_and_its_entry_must_then_go(self):
        up = {**self.KEEPS, "Base/Value.h": '#include "Widgets/Button.h"\n'}
        pending = "Base/Value.h -> Widgets/Button.h\n"
        code, out = self.run_check(up, pending)
        self.assertEqual(code, 0, out)
        self.assertIn("1 includes still to cut", out)
        code, out = self.run_check(self.KEEPS, pending)
        self.assertEqual(code, 1, out)
        self.assertIn("take it off", out)


class TheLibrarysFloors(unittest.TestCase):
    """Where CMake builds a folder's files into the model target and its subfolder's into the UI target, the check
    sees two folders, the views above their model, and fails when floors.conf takes them as one; a model file fails
    too when it includes what the UI target builds, though the browsers' models stand above every widget floor."""
    CONF = SCRIPT.parent / "floors.conf"
    SPLITS = [("PresetBrowser", "PresetBrowser/Views"), ("PresetBrowser/Filters", "PresetBrowser/Views/Pickers"),
              ("SampleBrowser", "SampleBrowser/Views"), ("Authoring/SoundDesign", "Authoring/SoundDesign/Views")]

    def run_check(self, files, conf=None, cmake=None):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "src"
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            conf_path = self.CONF
            if conf is not None:
                conf_path = Path(folder) / "floors.conf"
                conf_path.write_text(conf)
            if cmake is not None:
                (Path(folder) / "CMakeLists.txt").write_text(cmake)
            done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), "--conf", str(conf_path),
                                   "--pending", str(Path(folder) / "none.txt")], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_a_model_that_includes_its_views_runs_up_and_views_may_include_their_model(self):
        for model, views in self.SPLITS:
            with self.subTest(model):
                up = {f"{model}/Model.h": f'#include "{views}/View.h"\n', f"{views}/View.h": "#pragma once\n"}
                code, out = self.run_check(up)
                self.assertEqual(code, 1, out)
                self.assertIn(f"{model}/Model.h:1: includes {views}/View.h", out)
                down = {f"{model}/Model.h": "#pragma once\n", f"{views}/View.h": f'#include "{model}/Model.h"\n'}
                code, out = self.run_check(down)
                self.assertEqual(code, 0, out)

    def test_the_browsers_stand_below_the_sound_designs_model_which_stands_below_the_authoring_views(self):
        model = "Authoring/SoundDesign/Model.h"
        cases = [
            ("a browser view includes the sound design's model", "PresetBrowser/Views/View.h", model, 1),
            ("a browser's model includes it", "SampleBrowser/Model.h", model, 1),
            ("it includes a browser's model", model, "PresetBrowser/Model.h", 0),
            ("the sound design's views include it", "Authoring/SoundDesign/Views/View.h", model, 0),
            ("another authoring tool includes it", "Authoring/TutorialEditor/Tour.h", model, 0),
        ]
        for what, includer, included, expected in cases:
            with self.subTest(what):
                code, out = self.run_check({includer: f'#include "{included}"\n', included: "#pragma once\n"})
                self.assertEqual(code, expected, out)
                self.assertEqual(f"{includer}:1: includes {included}" in out, expected == 1, out)

    def test_a_folder_of_both_targets_on_one_floor_fails(self):
        files = {"Base/Value.h": "", "Browser/Model.h": "", "Browser/Views/View.h": '#include "Browser/Model.h"\n'}
        cmake = "set(JUCENORVANELIB_UI_FOLDERS Widgets)\nlist(APPEND JUCENORVANELIB_UI_FOLDERS Browser/Views)\n"
        cases = [
            ("the views inside their model's folder", "low: Base\ntop: Browser\n", 1),
            ("the views a folder of their own", "low: Base\nmodel: Browser\nviews: Browser/Views\n", 0),
        ]
        for what, conf, expected in cases:
            with self.subTest(what):
                code, out = self.run_check(files, conf, cmake)
                self.assertEqual(code, expected, out)
                self.assertEqual("Browser holds files of the model and the UI target" in out, expected == 1, out)
        code, out = self.run_check(files, cases[0][1])
        self.assertEqual(code, 0, "without a CMake file beside the tree there is no split to check: " + out)

    def check_the_real_tree_with_the_controller_ending_in(self, tail):
        """Runs the check on a copy of the library whose browser controller header ends with tail: the
        output, and the number of tail's first line in the header."""
        library = SCRIPT.parent.parent / "jucenorvanelib"
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "src"
            shutil.copytree(library / "src", root)
            shutil.copy(library / "CMakeLists.txt", Path(folder) / "CMakeLists.txt")
            controller = root / "PresetBrowser" / "PresetBrowserController.h"
            text = controller.read_text()
            text += ("" if text.endswith("\n") else "\n")
            controller.write_text(text + tail)
            done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), "--conf", str(self.CONF)],
                                  capture_output=True, text=True)
        self.assertEqual(done.returncode, 1, done.stdout)
        return done.stdout, text.count("\n") + 1

    def test_the_browser_controller_including_a_widget_fails_in_the_real_tree(self):
        # The browsers' models stand above every widget floor: only the target split tells this include.
        out, line = self.check_the_real_tree_with_the_controller_ending_in('#include "Widgets/Button.h"\n')
        self.assertIn(f"PresetBrowser/PresetBrowserController.h:{line} of the model target includes "
                      "Widgets/Button.h, which the UI target builds", out)
        arrows = next(line for line in out.splitlines() if "includes still to cut" in line)
        self.assertIn("0 new", arrows, "the floors alone let it pass: " + out)

    def test_the_browser_controller_declaring_a_widget_fails_in_the_real_tree(self):
        # A forward declaration names a widget without an include: the model's header needs none to fail.
        out, line = self.check_the_real_tree_with_the_controller_ending_in(
            "namespace Norvane::JuceNorvaneLib::Widgets {\nclass ButtonBase;\n}\n")
        self.assertIn(f"PresetBrowser/PresetBrowserController.h:{line + 1} of the model target declares "
                      "Norvane::JuceNorvaneLib::Widgets::ButtonBase, which only the UI target defines", out)
        declarations = next(line for line in out.splitlines() if "forward declarations" in line)
        self.assertIn("0 new", declarations, "the floors alone let it pass: " + out)


class TheWrappersSplit(unittest.TestCase):
    """The wrapper's model target (the folders its CMake file leaves out of WRAPPERLIB_CONTROLLER_FOLDERS) names no
    file or class of its controller folders nor of the widget library's UI target, and the widget library names no
    class of the wrapper above it."""
    LIBRARY_CMAKE = "set(JUCENORVANELIB_UI_FOLDERS Widgets)\n"
    WRAPPER_CMAKE = 'set(WRAPPERLIB_CONTROLLER_FOLDERS "^src/(VST3|Remote)/")\n'
    # Model files that include and declare what is theirs and the library's model; controller files that include
    # and declare anything.
    KEEPS = {
        "jucenorvanelib/src/Base/Value.h": "namespace N {\nclass Value\n{\n};\n}\n",
        "jucenorvanelib/src/Base/Uses.h": "namespace W {\nclass Elsewhere;\n}\nnamespace juce {\nclass Button;\n}\n",
        "jucenorvanelib/src/Widgets/Button.h": '#include "Base/Value.h"\nnamespace N {\nclass Button\n{\n};\n}\n',
        "wrapperlib/src/Model/Loader.h": "namespace W {\nclass Loader\n{\n};\n}\n",
        "wrapperlib/src/Model/Manager.h": '#include "Base/Value.h"\n#include "Model/Loader.h"\n#include <vector>\n'
                                          "namespace N {\nclass Value;\n}\nnamespace W {\nclass Loader;\n"
                                          "class Manager\n{\n};\n}\n",
        "wrapperlib/src/VST3/Controller.h": '#include "Model/Manager.h"\n#include "Widgets/Button.h"\n'
                                            "namespace N {\nclass Button;\n}\n"
                                            "namespace W {\nclass Controller\n{\n};\n}\n",
        "wrapperlib/src/Remote/Console.cpp": '#include "VST3/Controller.h"\n#include "../Model/Manager.h"\n',
    }

    def run_check(self, files, wrapper_cmake=WRAPPER_CMAKE, object_pending=""):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in files.items():
                (Path(folder) / name).parent.mkdir(parents=True, exist_ok=True)
                (Path(folder) / name).write_text(text)
            (Path(folder) / "jucenorvanelib" / "CMakeLists.txt").write_text(self.LIBRARY_CMAKE)
            (Path(folder) / "wrapperlib" / "CMakeLists.txt").write_text(wrapper_cmake)
            (Path(folder) / "floors.conf").write_text(FLOORS)
            (Path(folder) / "object.txt").write_text(object_pending)
            done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(Path(folder) / "jucenorvanelib" / "src"),
                                   "--conf", str(Path(folder) / "floors.conf"), "--pending",
                                   str(Path(folder) / "none.txt"), "--object-pending",
                                   str(Path(folder) / "object.txt")], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_what_crosses_the_split_fails_and_is_named(self):
        code, out = self.run_check(self.KEEPS)
        self.assertEqual(code, 0, out)
        self.assertIn("0 includes and declarations across the wrapper's split", out)
        model = "wrapperlib/src/Model/Loader.h"
        cases = [
            ("a model source including a controller header", "wrapperlib/src/Model/Manager.cpp",
             '#include "Model/Manager.h"\n#include "VST3/Controller.h"\n',
             "wrapperlib/src/Model/Manager.cpp:2 of the wrapper's model target includes "
             "wrapperlib/src/VST3/Controller.h, "
             "which the wrapper's controller target builds"),
            ("a model header including a controller file beside it", model, '#include "../Remote/Console.cpp"\n',
             f"{model}:1 of the wrapper's model target includes wrapperlib/src/Remote/Console.cpp, "
             "which the wrapper's controller target builds"),
            ("a model header including a header the library's UI target builds", model,
             '#include "Base/Value.h"\n#include "Widgets/Button.h"\n',
             f"{model}:2 of the wrapper's model target includes jucenorvanelib/src/Widgets/Button.h, "
             "which the widget library's UI target builds"),
            ("a model header declaring a class of the library's UI target", model, "namespace N {\nclass Button;\n}\n",
             f"{model}:2 of the wrapper's model target declares N::Button, which only the widget library's UI target "
             "defines"),
            ("a model header declaring a class of the controller", model, "namespace W {\nclass Controller;\n}\n",
             f"{model}:2 of the wrapper's model target declares W::Controller, which only the wrapper's controller "
             "target defines"),
            ("a header of the library's model declaring a class of the wrapper's model",
             "jucenorvanelib/src/Base/Uses.h", "namespace W {\nclass Manager;\n}\n",
             "jucenorvanelib/src/Base/Uses.h:2 declares W::Manager, which only the wrapper above it defines"),
            ("a widget declaring the controller", "jucenorvanelib/src/Widgets/Button.h",
             "namespace W {\nclass Controller;\n}\nnamespace N {\nclass Button\n{\n};\n}\n",
             "jucenorvanelib/src/Widgets/Button.h:2 declares W::Controller, which only the wrapper above it defines"),
        ]
        for what, name, text, expected in cases:
            with self.subTest(what):
                code, out = self.run_check({**self.KEEPS, name: text})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertIn("1 includes and declarations across the wrapper's split", out)
        code, out = self.run_check({**self.KEEPS, model: '#include "VST3/Controller.h"\n'}, wrapper_cmake="")
        self.assertEqual(code, 0, "a wrapper whose CMake file names no controller folders has no split: " + out)
        self.assertNotIn("the wrapper's split", out)

    def test_only_the_formats_faces_include_the_plug_in_object(self):
        cmake = 'set(WRAPPERLIB_CONTROLLER_FOLDERS "^src/(VST3|VST2|Remote|Module)/")\n'
        faces = {
            "wrapperlib/src/VST3/BaseController.h": '#include "Model/Manager.h"\n',
            "wrapperlib/src/VST3/BaseControllerInit.cpp": '#include "VST3/BaseController.h"\n',
            "wrapperlib/src/VST3/BaseControllerRoutes.h": '#include "BaseController.h"\n',
            "wrapperlib/src/VST2/Wrapper.cpp": '#include "VST3/BaseController.h"\n',
            "wrapperlib/src/Module/Entry.cpp": '#include "VST3/BaseController.h"\n',
        }
        tree = {**self.KEEPS, **faces}
        code, out = self.run_check(tree, wrapper_cmake=cmake)
        self.assertEqual(code, 0, out)
        summary = "includes of the plug-in object outside the faces still to cut"
        self.assertIn(f"0 {summary}, 0 new, 0 listed but gone", out)
        console = "wrapperlib/src/Remote/Console.cpp"
        planted = {**tree, console: '#include "Model/Manager.h"\n#include "../VST3/BaseController.h"\n'}
        cases = [
            ("an unlisted includer", planted, "", 1, f"{console}:2 includes the plug-in object (VST3/BaseController.h)",
             f"0 {summary}, 1 new, 0 listed but gone"),
            ("a listed includer", planted, console + "\n", 0, None, f"1 {summary}, 0 new, 0 listed but gone"),
            ("a listed file that no longer includes it", tree, "# a note\n" + console + "\n", 1,
             f"no longer includes the plug-in object, take it off object.txt: {console}",
             f"0 {summary}, 0 new, 1 listed but gone"),
        ]
        for what, files, pending, expected_code, named, counts in cases:
            with self.subTest(what):
                code, out = self.run_check(files, wrapper_cmake=cmake, object_pending=pending)
                self.assertEqual(code, expected_code, out)
                if named:
                    self.assertIn(named, out)
                self.assertIn(counts, out)

    def test_a_model_file_of_the_real_wrapper_including_the_controller_or_the_builder_fails(self):
        top = SCRIPT.parent.parent
        with tempfile.TemporaryDirectory() as folder:
            for library in ("jucenorvanelib", "wrapperlib"):
                shutil.copytree(top / library / "src", Path(folder) / library / "src")
                shutil.copy(top / library / "CMakeLists.txt", Path(folder) / library / "CMakeLists.txt")
            command = [sys.executable, str(SCRIPT), "--root", str(Path(folder) / "jucenorvanelib" / "src"),
                       "--conf", str(SCRIPT.parent / "floors.conf"),
                       "--pending", str(SCRIPT.parent / "floors-pending.txt")]
            kept = subprocess.run(command, capture_output=True, text=True)
            manager = Path(folder) / "wrapperlib" / "src" / "Preset" / "PresetManager.h"
            text = manager.read_text()
            text += "" if text.endswith("\n") else "\n"
            line = text.count("\n") + 1
            manager.write_text(text + '#include "VST3/BaseController.h"\n'
                                      '#include "DeclarativeUI/Builder/UIBuilder.h"\n')
            planted = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(kept.returncode, 0, kept.stdout)
        self.assertIn("0 includes and declarations across the wrapper's split", kept.stdout)
        self.assertEqual(planted.returncode, 1, planted.stdout)
        self.assertIn(f"wrapperlib/src/Preset/PresetManager.h:{line} of the wrapper's model target includes "
                      "wrapperlib/src/VST3/BaseController.h, which the wrapper's controller target builds",
                      planted.stdout)
        self.assertIn(f"wrapperlib/src/Preset/PresetManager.h:{line + 1} of the wrapper's model target includes "
                      "jucenorvanelib/src/DeclarativeUI/Builder/UIBuilder.h, "
                      "which the widget library's UI target builds",
                      planted.stdout)


class TheWrappersFloors(unittest.TestCase):
    """The wrapper's folders stand on the floors of their own conf (found in the scripts folder beside the wrapper's
    folder, its pending list beside it) and are held to them as the library's folders are."""
    CONF = "base: Params\ncollaborators: Slots Hosting\nobject: VST3\nface: Module\n"
    KEEPS = {
        "jucenorvanelib/src/Base/Value.h": "#pragma once\n",
        "wrapperlib/src/Params/ParamIds.h": "namespace W {\nstruct ParamId\n{\n};\n}\n",
        "wrapperlib/src/Slots/SlotHosting.h": '#include "Params/ParamIds.h"\n#include "Base/Value.h"\n'
                                              "namespace W {\nclass SlotHosting\n{\n};\n}\n",
        "wrapperlib/src/Hosting/Host.cpp": '#include "Slots/SlotHosting.h"\n',
        "wrapperlib/src/VST3/BaseController.h": '#include "../Slots/SlotHosting.h"\n#include "Hosting/Host.cpp"\n'
                                                "namespace W {\nclass BaseController\n{\n};\n}\n",
        "wrapperlib/src/Module/Entry.cpp": '#include "VST3/BaseController.h"\n',
    }

    def run_check(self, files, pending=None, conf=CONF):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in files.items():
                (Path(folder) / name).parent.mkdir(parents=True, exist_ok=True)
                (Path(folder) / name).write_text(text)
            (Path(folder) / "floors.conf").write_text(FLOORS)
            (Path(folder) / "scripts").mkdir()
            if conf is not None:
                (Path(folder) / "scripts" / "wrapper-floors.conf").write_text(conf)
            if pending is not None:
                (Path(folder) / "scripts" / "wrapper-floors-pending.txt").write_text(pending)
            done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(Path(folder) / "jucenorvanelib" / "src"),
                                   "--conf", str(Path(folder) / "floors.conf"), "--pending",
                                   str(Path(folder) / "none.txt")], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_a_wrapper_that_keeps_its_floors_passes(self):
        code, out = self.run_check(self.KEEPS)
        self.assertEqual(code, 0, out)
        self.assertIn("wrapper floors: 0 includes still to cut, 0 new, 0 listed but gone, 0 folders on no floor", out)
        self.assertIn("wrapper floors: 0 forward declarations of higher floors' classes still to cut, 0 new", out)
        code, out = self.run_check({**self.KEEPS, "wrapperlib/src/Params/Up.h": '#include "Slots/SlotHosting.h"\n'},
                                   conf=None)
        self.assertEqual(code, 0, "without the wrapper's conf its floors go unchecked: " + out)
        self.assertNotIn("wrapper floors", out)

    def test_what_breaks_the_wrappers_floors_fails_and_is_named(self):
        cases = [
            ("a model file including a collaborator", "wrapperlib/src/Params/ParamIds.h",
             '#include "Slots/SlotHosting.h"\n',
             "new arrow against the wrapper's floors: wrapperlib/src/Params/ParamIds.h:1: includes "
             "Slots/SlotHosting.h (floor 2 above 1)"),
            ("a collaborator including the object beside it", "wrapperlib/src/Slots/SlotHosting.cpp",
             '#include "Slots/SlotHosting.h"\n#include "../VST3/BaseController.h"\n',
             "wrapperlib/src/Slots/SlotHosting.cpp:2: includes VST3/BaseController.h (floor 3 above 2)"),
            ("the object including the module's entry", "wrapperlib/src/VST3/Factory.cpp",
             '#include "Module/Entry.cpp"\n',
             "wrapperlib/src/VST3/Factory.cpp:1: includes Module/Entry.cpp (floor 4 above 3)"),
            ("a cycle of two collaborators", "wrapperlib/src/Slots/SlotHosting.cpp", '#include "Hosting/Host.cpp"\n',
             "a cycle of Hosting, Slots"),
            ("a header declaring the object's class", "wrapperlib/src/Slots/ISlotSite.h",
             "namespace W {\nclass BaseController;\n}\n",
             "new declaration against the wrapper's floors: wrapperlib/src/Slots/ISlotSite.h:2: declares "
             "W::BaseController (defined on floor 3, above 2)"),
            ("a new folder on no floor", "wrapperlib/src/Startup/Boot.h", '#include "Params/ParamIds.h"\n',
             "wrapperlib/src/Startup is on no floor of wrapper-floors.conf: add Startup to the floor it stands on"),
            ("a new subfolder of a folder on no floor", "wrapperlib/src/Startup/Steps/Step.cpp", "",
             "wrapperlib/src/Startup/Steps is on no floor of wrapper-floors.conf"),
            ("a file at the wrapper's root", "wrapperlib/src/Loose.h", "#pragma once\n",
             "wrapperlib/src/ holds source files of its own, on no floor of wrapper-floors.conf"),
        ]
        for what, name, text, expected in cases:
            with self.subTest(what):
                code, out = self.run_check({**self.KEEPS, name: text})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
        # The library's own floors are told apart: its summary still counts none of the wrapper's arrows.
        code, out = self.run_check({**self.KEEPS, "wrapperlib/src/Params/ParamIds.h": '#include "Slots/SlotHosting.h"\n'})
        self.assertIn("floors: 0 includes still to cut, 0 new, 0 listed but gone, 0 folders on no floor", out)

    def test_a_pending_wrapper_arrow_is_reported_until_cut_and_its_entry_must_then_go(self):
        up = {**self.KEEPS, "wrapperlib/src/Params/ParamIds.h": '#include "Slots/SlotHosting.h"\n',
              "wrapperlib/src/Params/IHost.h": "namespace W {\nclass SlotHosting;\n}\n"}
        pending = "# a note\nParams/ParamIds.h -> Slots/SlotHosting.h\nParams/IHost.h declares W::SlotHosting\n"
        code, out = self.run_check(up, pending)
        self.assertEqual(code, 0, out)
        self.assertIn("wrapper floors: 1 includes still to cut, 0 new, 0 listed but gone", out)
        self.assertIn("wrapper floors: 1 forward declarations of higher floors' classes still to cut, 0 new, 0 listed "
                      "but gone", out)
        code, out = self.run_check(self.KEEPS, pending)
        self.assertEqual(code, 1, out)
        self.assertIn("take it off wrapper-floors-pending.txt: Params/ParamIds.h -> Slots/SlotHosting.h", out)
        self.assertIn("take it off wrapper-floors-pending.txt: Params/IHost.h declares W::SlotHosting", out)

    def test_the_real_wrapper_keeps_its_floors_and_an_arrow_up_or_a_new_folder_fails(self):
        top = SCRIPT.parent.parent
        with tempfile.TemporaryDirectory() as folder:
            for library in ("jucenorvanelib", "wrapperlib"):
                shutil.copytree(top / library / "src", Path(folder) / library / "src")
                shutil.copy(top / library / "CMakeLists.txt", Path(folder) / library / "CMakeLists.txt")
            shutil.copytree(SCRIPT.parent, Path(folder) / "scripts", ignore=shutil.ignore_patterns("tests"))
            command = [sys.executable, str(Path(folder) / "scripts" / "check-floors.py")]
            kept = subprocess.run(command, capture_output=True, text=True)
            ids = Path(folder) / "wrapperlib" / "src" / "Params" / "ParamIds.h"
            text = ids.read_text()
            text += "" if text.endswith("\n") else "\n"
            line = text.count("\n") + 1
            ids.write_text(text + '#include "Slots/SlotHosting.h"\n')
            (Path(folder) / "wrapperlib" / "src" / "Lifecycle").mkdir()
            (Path(folder) / "wrapperlib" / "src" / "Lifecycle" / "Lifecycle.h").write_text("#pragma once\n")
            planted = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(kept.returncode, 0, kept.stdout)
        self.assertIn("0 new, 0 listed but gone, 0 folders on no floor", kept.stdout.splitlines()[-2])
        self.assertEqual(planted.returncode, 1, planted.stdout)
        self.assertIn(f"wrapperlib/src/Params/ParamIds.h:{line}: includes Slots/SlotHosting.h", planted.stdout)
        self.assertIn("wrapperlib/src/Lifecycle is on no floor of wrapper-floors.conf", planted.stdout)


if __name__ == "__main__":
    unittest.main()
