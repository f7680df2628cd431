#!/usr/bin/env python3
"""scripts/timing-tests.py on a small tree of test sources: the tests that
compare a duration, a gap or a tick count with a bound, in their body or in
a helper of their file (a fixture's member, a helper calling another), are
listed; tests that only count other things, and sources outside the test
programs' folders, are not.

  timing_tests_test.py TIMING_SCRIPT
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv[1]

SOURCES = {
    "remote/ResponsiveTest.cpp": """
namespace {
class Responsive : public Rig {
protected:
    void expectQuick(const std::function<void()>& act)
    {
        QElapsedTimer took;
        took.start();
        act();
        EXPECT_LT(took.elapsed(), 100);
    }
    void expectQuickTwice(const std::function<void()>& act)
    {
        expectQuick(act);
        expectQuick(act);
    }
};

int countOf(const std::string& text) { return int(text.size()); }
}  // namespace

TEST_F(Responsive, ThroughAMember)
{
    expectQuick([] {});
}

TEST_F(Responsive, ThroughAMemberCallingAMember)
{
    expectQuickTwice([] {});
}

TEST_F(Responsive, CountsOnly)
{
    EXPECT_LT(countOf("abc"), 4);
    const std::string text = "if (x) { y(); }";
    EXPECT_EQ(text.size(), 15u);
}

TEST(Gaps, LongestGap)
{
    GuiTicks ticks(10);
    EXPECT_LT(ticks.longestGapMs(), 200);
}

TEST(Ticks, EnoughTicks)
{
    int ticks = 0;
    EXPECT_GE(ticks, 30);
}

TEST_P(Rows, ReplyWithin)
{
    const auto [reply, ms] = ask();
    ASSERT_LT(ms, 100);
}
""",
    "core/PlainTest.cpp": """
TEST(Plain, NoClock)
{
    std::vector<int> v{1, 2};
    ASSERT_LE(v.size(), 2u);
}
""",
    "support/Helpers.cpp": """
TEST(Support, NotATestProgram)
{
    EXPECT_LT(took.elapsed(), 100);
}
""",
}


class TimingTests(unittest.TestCase):
    def test_lists_the_timed_tests_only(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in SOURCES.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stdout.split(), [
                "Gaps.LongestGap",
                "Responsive.ThroughAMember",
                "Responsive.ThroughAMemberCallingAMember",
                "Rows.ReplyWithin",
                "Ticks.EnoughTicks",
            ])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
