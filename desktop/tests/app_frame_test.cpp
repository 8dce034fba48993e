// The frame logic without a window: an ImGui context of its own, a fake clock (a fixed frame time), a
// fake repaint counter and computations whose threads the test starts by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <thread>

#include <imgui.h>

#include "app/app.hpp"
#include "app/central_column.hpp"
#include "app/jobs.hpp"
#include "app/open_capability.hpp"
#include "search/capability_search.hpp"
#include "app/theme.hpp"
#include "app/top_bar.hpp"
#include "app/update.hpp"
#include "app/widgets/fitted_text.hpp"

namespace desktop {
namespace {

class AppFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // One atlas for every test: baking the fonts is the slow part of starting the app.
    static ImFontAtlas atlas;
    ImGui::CreateContext(&atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1320.0f, 860.0f);
    io.DeltaTime = 1.0f / 60.0f;
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = 100 + key;  // as a backend maps them
    io.KeyMap[ImGuiKey_Enter] = kEnterIndex;
    io.KeyMap[ImGuiKey_KeyPadEnter] = kKeyPadEnterIndex;
  }
  void TearDown() override {
    app_.reset();
    ImGui::DestroyContext();
  }

  void start(StartOptions options = {}) {
    warmed_up_ = false;
    app_ = create_desktop_app(options, [this] { ++repaints_; }, [this](JobRunner::Task task) {
      if (!warmed_up_) {  // the first thread is the warm-up: run at once, so it never outlives the test
        warmed_up_ = true;
        task();
        return true;
      }
      if (real_threads_) return worker_thread_spawner()(std::move(task));
      ++threads_started_;
      tasks_.push_back(std::move(task));
      return true;
    });
    bake_fonts();
  }

  static void bake_fonts() {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  }

  // One frame with these key presses; Enter is also held down for the toolkit's own widgets.
  void frame(std::initializer_list<KeyPress> keys = {}) {
    FramePresses presses;
    bool enter = false;
    for (const KeyPress& k : keys) {
      presses.add(k.key, k.command);
      enter |= k.key == Key::Enter;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[kEnterIndex] = enter;
    io.KeyCtrl = std::any_of(keys.begin(), keys.end(), [](const KeyPress& k) { return k.command; });
    ImGui::NewFrame();
    update_frame(*app_, presses);
    ImGui::Render();
    io.KeysDown[kEnterIndex] = false;
    io.KeyCtrl = false;
  }

  // A click of the left mouse button at `at`: pressed in one frame, released in the next.
  void click(ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  }

  // Runs the oldest started computation thread's body on this thread.
  void run_next_task() {
    ASSERT_FALSE(tasks_.empty());
    JobRunner::Task task = std::move(tasks_.front());
    tasks_.pop_front();
    task();
  }

  // Runs the newest started computation thread's body on this thread.
  void run_newest_task() {
    ASSERT_FALSE(tasks_.empty());
    JobRunner::Task task = std::move(tasks_.back());
    tasks_.pop_back();
    task();
  }

  CapabilityView& view() {
    CapabilityView* v = open_view(*app_);
    EXPECT_NE(v, nullptr);
    return *v;
  }

  static constexpr int kEnterIndex = 10;
  static constexpr int kKeyPadEnterIndex = 11;
  std::unique_ptr<DesktopApp> app_;
  std::deque<JobRunner::Task> tasks_;
  int threads_started_ = 0;
  bool warmed_up_ = false;
  bool real_threads_ = false;  // computations on real worker threads
  std::atomic<int> repaints_{0};
};

constexpr std::string_view kBetaBinomial = "bayesian_statistics/beta_binomial_posterior";
constexpr const char* kBayesQuestion = "Bayes' theorem: P(A) = 0.3, P(B|A) = 0.8, P(B|not A) = 0.1. Find P(A|B).";

TEST_F(AppFrame, StartOptionsDecideTheFirstView) {
  struct Case {
    std::optional<std::string> open, ask;
    bool capability, home;
    std::uint64_t jobs;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false, false, 0},
      {std::string(kBetaBinomial), std::nullopt, true, false, 1},
      {"bayesian_statistics", std::nullopt, false, true, 0},
      {"bayesian_statistics/", std::nullopt, false, true, 0},
      {"other_model/beta_binomial_posterior", std::nullopt, false, false, 0},
      {"Bayesian_statistics/beta_binomial_posterior", std::nullopt, false, false, 0},
      {"bayesian_statistics/beta_binomial_posterior/", std::nullopt, false, false, 0},
      {"bayesian_statistics/no_such_capability", std::nullopt, false, false, 0},
      // A question is read as if typed and asked; "--open" is then not looked at.
      {std::string(kBetaBinomial), kBayesQuestion, true, false, 1},
      {std::nullopt, "   ", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open.value_or("(no --open)") + " / " + c.ask.value_or("(no --ask)"));
    tasks_.clear();
    start(StartOptions{c.open, std::nullopt, c.ask});
    EXPECT_EQ(open_view(*app_) != nullptr, c.capability);
    EXPECT_EQ(std::holds_alternative<ModelHome>(app_->view), c.home);
    EXPECT_EQ(app_->job_no, c.jobs);
    EXPECT_EQ(tasks_.size(), c.jobs);  // started before the first frame
    EXPECT_EQ(app_->ask_text, c.ask.value_or(""));
    if (c.ask && c.capability) {
      EXPECT_EQ(view().key, "bayes_theorem");
    }
  }
}

TEST_F(AppFrame, OpenedCapabilityComputesOnAWorkerAndTheResultArrives) {
  real_threads_ = true;
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  ASSERT_TRUE(view().busy);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (view().busy && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frame();
  }
  ASSERT_FALSE(view().busy);
  ASSERT_TRUE(view().result.has_value());
  EXPECT_FALSE(view().result->outcome.empty());
  EXPECT_EQ(repaints_.load(), 1);
  ASSERT_TRUE(view().request_text.has_value());
  EXPECT_TRUE(view().request_text->starts_with(R"({"key":"beta_binomial_posterior")"));
}

TEST_F(AppFrame, StaleResultIsDroppedAndBusyStaysUntilTheCurrentJobArrives) {
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  frame({{Key::Enter, true}});  // a second job while the first still runs
  ASSERT_EQ(app_->job_no, 2u);
  run_next_task();  // job 1 finishes: stale
  frame();
  EXPECT_TRUE(view().busy);
  EXPECT_FALSE(view().result.has_value());
  run_next_task();  // job 2, started by the runner once job 1 was done
  frame();
  EXPECT_FALSE(view().busy);
  EXPECT_TRUE(view().result.has_value());
  EXPECT_EQ(repaints_.load(), 2);
}

TEST_F(AppFrame, FiguresFollowTheThemeAndAStaleRedrawIsDropped) {
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  run_next_task();
  frame();
  ASSERT_FALSE(view().figures.empty());
  ASSERT_TRUE(view().figures.front().figure.image);
  EXPECT_FALSE(view().figures_dark);
  const std::uint64_t first_set = view().figures_generation;

  toggle_theme(*app_);  // dark, with figures on screen: one redraw
  ASSERT_EQ(tasks_.size(), 1u);
  const auto light_image = view().figures.front().figure.image;
  run_next_task();
  frame();
  EXPECT_TRUE(view().figures_dark);
  EXPECT_EQ(view().figures_generation, first_set);
  EXPECT_NE(view().figures.front().figure.image, light_image);

  // The theme switches while a computation runs: the redraw of the old figures carries the current job
  // number too, and must not cover the new result's figures.
  frame({{Key::Enter, true}});
  toggle_theme(*app_);  // light again
  ASSERT_EQ(tasks_.size(), 2u);
  run_next_task();  // the computation, drawn dark as its job was started
  frame();
  EXPECT_TRUE(view().figures_dark);
  const std::uint64_t new_set = view().figures_generation;
  EXPECT_GT(new_set, first_set);
  ASSERT_EQ(tasks_.size(), 2u);  // the old redraw, and one of the new figures for the light theme
  run_next_task();
  frame();
  EXPECT_TRUE(view().figures_dark) << "the redraw of the previous figures was applied";
  run_next_task();
  frame();
  EXPECT_FALSE(view().figures_dark);
  EXPECT_EQ(view().figures_generation, new_set);

  toggle_theme(*app_);
  toggle_theme(*app_);  // back to the theme the figures were drawn in: nothing to redraw for that one
  EXPECT_EQ(tasks_.size(), 1u);
}

TEST_F(AppFrame, TheThemeButtonRestylesTheWholeWindow) {
  // Panels push colours of their own around their contents: a style replaced inside one would get the old
  // theme's colours back when the panel pops them.
  start(StartOptions{std::string(kBetaBinomial), "light", std::nullopt});
  app_->about_open = true;
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "to dark" : "to light");
    frame();
    click(ImVec2(1198.0f, 22.0f));  // the theme button, left of "About" at the right end of the top bar
    ASSERT_EQ(app_->dark, dark);
    frame();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiStyle& wanted = theme_style(dark);
    for (int c = 0; c < ImGuiCol_COUNT; ++c)
      EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[c]), ImGui::ColorConvertFloat4ToU32(wanted.Colors[c]))
          << ImGui::GetStyleColorName(c);
    EXPECT_EQ(style.WindowRounding, wanted.WindowRounding);
  }
}

TEST_F(AppFrame, ANewComputationDoesNotWaitForAnOutdatedOne) {
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  frame();
  ASSERT_EQ(tasks_.size(), 1u);  // job 1, still running
  frame({{Key::Enter, false}});
  ASSERT_EQ(tasks_.size(), 2u) << "job 2 was held back behind job 1";
  run_newest_task();
  frame();
  EXPECT_FALSE(view().busy);
  ASSERT_TRUE(view().result.has_value());
  EXPECT_TRUE(view().result->solved);
  run_next_task();  // job 1 ends late: its result is stale and dropped
  frame();
  EXPECT_FALSE(view().busy);
}

TEST_F(AppFrame, HoldingEnterStartsABoundedNumberOfComputations) {
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  for (int repeat = 0; repeat < 30; ++repeat) frame({{Key::Enter, false}, {Key::Enter, false}});
  EXPECT_EQ(app_->job_no, 31u);  // once per frame, however many presses the frame holds
  EXPECT_EQ(threads_started_, static_cast<int>(JobRunner::kMaxRunning));
  EXPECT_TRUE(app_->runner->has_waiting());
  run_next_task();  // job 1 ends; only the newest waiting job starts in its place
  EXPECT_EQ(threads_started_, static_cast<int>(JobRunner::kMaxRunning) + 1);
  EXPECT_FALSE(app_->runner->has_waiting());
  while (!tasks_.empty()) run_next_task();
  EXPECT_EQ(app_->runner->running(), 0u);
  frame();
  EXPECT_FALSE(view().busy);
  EXPECT_TRUE(view().result.has_value());
}

TEST_F(AppFrame, EnterComputesOnlyWhenNoWidgetHasTheKeyboard) {
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  frame();
  EXPECT_EQ(app_->job_no, 1u);
  app_->reading_note = "alpha";  // the form focuses this field once
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  frame({{Key::Enter, true}});  // Ctrl+Enter: computes, and the field keeps the keyboard
  EXPECT_EQ(app_->job_no, 2u);
  frame();
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
  frame({{Key::Enter, false}});  // Enter in the field: the form asks once, the frame rule does not
  EXPECT_EQ(app_->job_no, 3u);
  frame();
  frame();
  EXPECT_FALSE(ImGui::GetIO().WantTextInput);
  frame({{Key::Enter, false}});  // nothing focused now
  EXPECT_EQ(app_->job_no, 4u);
}

TEST_F(AppFrame, ShortcutsWithoutAnOpenCapability) {
  start();
  frame();  // windows take no keyboard focus in the frame they first appear
  frame({{Key::Enter, true}, {Key::Enter, false}, {Key::K, true}});
  EXPECT_EQ(app_->job_no, 0u);
  EXPECT_TRUE(tasks_.empty());
  EXPECT_FALSE(app_->focus_search);  // the search field took the request in the same frame
  frame();
  frame();
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
  frame({{Key::K, true}});  // again while the field has the keyboard
  frame();
  frame();
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
}

TEST_F(AppFrame, ResultsArrivingWithoutAnOpenCapabilityAreDropped) {
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  app_->view = ModelHome{"bayesian_statistics"};
  run_next_task();
  frame();
  app_->job_tx.send(Computed{ComputeResult{}, "{}", {}, 1, false});
  frame();
  app_->view = Overview{};
  frame();
  // Opened again without a new job, job 1 is still the current number, yet nothing is left to apply.
  open_by_path(*app_, "bayesian_statistics", "beta_binomial_posterior", false);
  ASSERT_EQ(app_->job_no, 1u);
  frame();
  EXPECT_FALSE(view().result.has_value());
}

TEST_F(AppFrame, AFaultInTheWorkerBecomesInternalError) {
  const Computed message = guarded_computation(7, true, []() -> ComputeOutput { throw std::runtime_error("boom"); });
  EXPECT_EQ(message.job, 7u);
  EXPECT_TRUE(message.dark);
  EXPECT_EQ(message.result.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(message.result.message, "This computation stopped unexpectedly. Try other inputs.");
  EXPECT_FALSE(message.result.solved);
  EXPECT_TRUE(message.result.rows.empty());
  EXPECT_TRUE(message.request_text.empty());
  EXPECT_TRUE(message.figures.empty());

  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  app_->job_tx.send(guarded_computation(1, false, []() -> ComputeOutput { throw std::bad_alloc(); }));
  frame();
  ASSERT_TRUE(view().result.has_value());
  EXPECT_EQ(view().result->outcome, "INTERNAL_ERROR");
  EXPECT_FALSE(view().busy);
  frame();  // the window keeps working
}

TEST_F(AppFrame, AWorkerFinishingAfterTheWindowClosedSendsNothing) {
  start(StartOptions{std::string(kBetaBinomial), std::nullopt, std::nullopt});
  for (std::size_t i = 0; i < JobRunner::kMaxRunning; ++i) frame({{Key::Enter, false}});
  ASSERT_TRUE(app_->runner->has_waiting());
  app_.reset();  // the window closed while jobs run and one waits
  while (!tasks_.empty()) run_next_task();
  EXPECT_EQ(threads_started_, static_cast<int>(JobRunner::kMaxRunning));  // the waiting job was dropped
  EXPECT_EQ(repaints_.load(), static_cast<int>(JobRunner::kMaxRunning));
}

TEST_F(AppFrame, ThemeChoiceAndPalettes) {
  struct Case {
    std::optional<std::string> theme;
    bool dark;
  };
  const Case cases[] = {{"dark", true}, {"light", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.theme);
    EXPECT_EQ(chosen_theme(c.theme), c.dark);
  }
  start(StartOptions{std::nullopt, "dark", std::nullopt});
  EXPECT_TRUE(app_->dark);
  EXPECT_EQ(theme_preference(), ThemePreference::Dark);
  // Other spellings follow the toolkit's current setting, which is now pinned to dark.
  for (const char* other : {"DARK", "Light", "", " dark"}) EXPECT_TRUE(chosen_theme(std::string(other))) << other;
}

AskReading reading_of(std::string_view key, std::vector<ReadInput> inputs, bool answered,
                      std::vector<std::string> needs = {}) {
  AskReading reading;
  reading.hit = make_hit("bayesian_statistics", key, "", "", 0.0f);
  reading.inputs = std::move(inputs);
  reading.answered = answered;
  reading.needs = std::move(needs);
  return reading;
}

TEST_F(AppFrame, OpeningAReadingFillsTheFormAndComputesOnlyWhenItCan) {
  const std::vector<ReadInput> all{{"alpha", "3", ""}, {"beta", "4", ""}, {"successes", "1", ""}, {"trials", "2", ""}};
  struct Case {
    const char* name;
    AskReading reading;
    bool computes;
    std::optional<std::string> note;
    const char* alpha;
    const char* beta;
  };
  const Case cases[] = {
      {"its own capability, answered", reading_of("beta_binomial_posterior", all, true), true, std::nullopt, "3", "4"},
      {"its own capability, not answered: focus on the first need",
       reading_of("beta_binomial_posterior", {{"alpha", "3", "kg"}}, false, {"trials", "beta"}), false, "trials", "3",
       ""},
      {"another capability given none of its inputs: the worked example",
       reading_of("rule_of_succession", {{"n", "3", ""}}, false), true, std::nullopt, "2", "2"},
      {"another capability given some inputs: focus on the first missing one",
       reading_of("rule_of_succession", {{"beta", "5", ""}}, true), false, "alpha", "", "5"},
      {"another capability given every required input", reading_of("rule_of_succession", all, false), true,
       std::nullopt, "3", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    app_->asked = c.reading;
    open_capability(*app_, "bayesian_statistics", "beta_binomial_posterior");
    ASSERT_NE(open_view(*app_), nullptr);
    EXPECT_EQ(app_->job_no, c.computes ? 1u : 0u);
    EXPECT_EQ(app_->reading_note, c.note);
    EXPECT_EQ(app_->reading_capability, (ModelCapability{"bayesian_statistics", "beta_binomial_posterior"}));
    EXPECT_EQ(view().form.inputs[0].value, c.alpha);
    EXPECT_EQ(view().form.inputs[1].value, c.beta);
    EXPECT_EQ(view().form.inputs[0].unit, "1");  // a dimensionless row keeps its unit whatever was read
    EXPECT_EQ(view().form.inputs[0].example_value, "2");
    frame();  // the reading card draws, and the note is taken
    EXPECT_FALSE(app_->reading_note);
  }
}

// A question shows its answer at the top of the column: every question scrolls there, and the opened form
// carries the asked result, which its request names, so the figures follow it and the cards show it.
TEST_F(AppFrame, AQuestionOpensWithTheResultItAsksFor) {
  struct Case {
    const char* question;
    const char* key;
    const char* asked;
  };
  const Case cases[] = {
      {"A test has sensitivity 90% and specificity 95%; prevalence is 2%. What is the positive predictive value?",
       "diagnostic_test_predictive_values", "ppv"},
      {"What is the probability that B beats A when alpha_a = 21, beta_a = 81, alpha_b = 31, beta_b = 71?",
       "ab_test_probability_beta", "prob_b_greater"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    frame();
    EXPECT_FALSE(app_->scroll_to_top);
    app_->ask_text = c.question;
    submit_question(*app_);
    EXPECT_TRUE(app_->scroll_to_top);
    ASSERT_EQ(view().key, c.key);
    EXPECT_EQ(view().form.asked_output, c.asked);
    EXPECT_EQ(answer_output(view().form), c.asked);
    run_newest_task();
    frame();
    ASSERT_TRUE(view().request_text);
    EXPECT_NE(view().request_text->find(std::string(R"("target":")") + c.asked + "\""), std::string::npos);
    ASSERT_TRUE(view().result && view().result->solved);
  }
  // Opened by its path, a capability has no asked result: the cards show and mark its main one.
  open_by_path(*app_, "bayesian_statistics", "ab_test_probability_beta", true);
  EXPECT_FALSE(view().form.asked_output);
  EXPECT_EQ(answer_output(view().form), "prob_a_greater");
}

// A question that is not read scrolls to the top too, and leaves the open page as it was, with no reading over
// it; the "Not read" card goes when a capability is opened, by its path as from the search list.
TEST_F(AppFrame, AQuestionNotReadLeavesNoReadingAndGoesWithTheNextOpening) {
  start();
  app_->ask_text = kBayesQuestion;
  submit_question(*app_);
  ASSERT_TRUE(app_->asked);
  frame();
  app_->ask_text = "What is the capital of France?";
  submit_question(*app_);
  EXPECT_TRUE(app_->scroll_to_top);
  EXPECT_FALSE(app_->asked);
  ASSERT_TRUE(app_->not_understood);
  EXPECT_EQ(view().key, "bayes_theorem");  // still open, shown as open before the question
  frame();
  EXPECT_TRUE(app_->not_understood);
  open_by_path(*app_, "bayesian_statistics", "beta_binomial_posterior", true);
  EXPECT_FALSE(app_->not_understood);
}

// The ask field offers as its example a question this program reads, names the result of and answers.
TEST_F(AppFrame, TheAskFieldsExampleIsAnswered) {
  const QuestionReading reading = read_question(kAskExample);
  ASSERT_TRUE(std::holds_alternative<AskReading>(reading));
  const AskReading& read = std::get<AskReading>(reading);
  EXPECT_EQ(read.outcome, "SOLVED");
  EXPECT_TRUE(read.answered);
  EXPECT_TRUE(read.target_named);
}

TEST_F(AppFrame, EscClosesTheAboutWindow) {
  start();
  app_->about_open = true;
  frame();
  EXPECT_TRUE(app_->about_open);
  frame({{Key::Escape, false}});
  EXPECT_FALSE(app_->about_open);
  app_->search_query = "credible";  // with About closed, Esc is the search box's again
  app_->focus_search = true;
  frame();
  frame();
  frame({{Key::Escape, false}});
  EXPECT_EQ(app_->search_query, "");
}

// Every field whose text a computation would refuse before computing is marked at once, each with its reason;
// an empty field and a good one are not, and a field is checked again when its text changes.
TEST_F(AppFrame, EveryBadFieldIsMarkedAtOnce) {
  start(StartOptions{"bayesian_statistics/ab_test_probability_beta", std::nullopt, std::nullopt});
  std::vector<FormInput>& inputs = view().form.inputs;
  ASSERT_EQ(inputs.size(), 4u);
  inputs[0].value = "abc";      // alpha_a: not a number
  inputs[1].value = "2e9";      // beta_a: above its range
  inputs[2].value = "200000";   // alpha_b: above its range
  inputs[3].value = "";         // beta_b: missing, which the computation reports
  frame();
  const std::vector<FieldCheck>& checks = view().field_checks;
  ASSERT_EQ(checks.size(), 4u);
  ASSERT_TRUE(checks[0].problem);
  EXPECT_NE(checks[0].problem->find("alpha_a"), std::string::npos) << *checks[0].problem;
  ASSERT_TRUE(checks[1].problem);
  EXPECT_NE(checks[1].problem->find("at most 100000000"), std::string::npos) << *checks[1].problem;
  ASSERT_TRUE(checks[2].problem);
  EXPECT_NE(checks[2].problem->find("at most 100000"), std::string::npos) << *checks[2].problem;
  EXPECT_FALSE(checks[3].problem);
  view().form.inputs[0].value = "21";
  frame();
  EXPECT_FALSE(view().field_checks[0].problem);
  EXPECT_TRUE(view().field_checks[1].problem);
}

// The fills the window test scripts look for on screen: the answer of a question, in each theme.
TEST_F(AppFrame, TheAnswerHasAFillOfItsOwn) {
  EXPECT_EQ(answer_fill(palette_for(false)), IM_COL32(0xe3, 0xf1, 0xec, 255));
  EXPECT_EQ(answer_fill(palette_for(true)), IM_COL32(0x21, 0x32, 0x33, 255));
}

TEST_F(AppFrame, SideListNamesAreCutAtAWord) {
  start();
  ImGui::NewFrame();
  const std::string name = "Bayes' theorem and conditional probability";
  const float room = ImGui::CalcTextSize("Bayes' theorem and condit").x;
  struct Case {
    std::string text;
    float width;
    std::string shown;
    bool cut;
  };
  const Case cases[] = {
      {name, room, "Bayes' theorem and\u2026", true},
      {name, ImGui::CalcTextSize(name.c_str()).x, name, false},
      {"Supercalifragilistic", ImGui::CalcTextSize("Supercal").x, "", true},  // one word: cut inside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FittedText fitted = fit_to_width(c.text, c.width);
    EXPECT_EQ(fitted.cut, c.cut);
    if (!c.shown.empty()) EXPECT_EQ(fitted.text, c.shown);
    EXPECT_TRUE(fitted.text.ends_with(c.cut ? "\u2026" : c.text));
    EXPECT_LE(ImGui::CalcTextSize(fitted.text.c_str()).x, c.width);
  }
  ImGui::EndFrame();
}

TEST_F(AppFrame, SearchListKeys) {
  set_capability_finder([](std::string_view, std::uint64_t) {
    return std::string(R"([{"key": "rule_of_succession", "score": 3}, {"key": "map_estimate_beta", "score": 2},
                          {"key": "beta_binomial_posterior", "score": 1}])");
  });
  start();
  frame();
  frame({{Key::K, true}});  // Ctrl+K asks the search field to take the keyboard
  frame();
  frame();
  frame();
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  ImGui::GetIO().AddInputCharactersUTF8("beta");
  frame();
  ASSERT_EQ(app_->search_query, "beta");
  EXPECT_EQ(app_->search_selection, 0u);
  frame({{Key::Down, false}, {Key::Down, false}, {Key::Down, false}});  // one row per frame
  EXPECT_EQ(app_->search_selection, 1u);
  frame({{Key::Down, false}});
  frame({{Key::Down, false}});  // the last row stays the last
  EXPECT_EQ(app_->search_selection, 2u);
  frame({{Key::Enter, false}});  // opens the highlighted hit and computes it
  ASSERT_NE(open_view(*app_), nullptr);
  EXPECT_EQ(view().key, "beta_binomial_posterior");
  EXPECT_EQ(app_->job_no, 1u);
  app_->focus_search = true;
  frame();
  frame();
  frame({{Key::Up, false}});
  EXPECT_EQ(app_->search_selection, 1u);
  frame({{Key::Escape, false}});
  EXPECT_EQ(app_->search_query, "");
  set_capability_finder(nullptr);
}

}  // namespace
}  // namespace desktop
