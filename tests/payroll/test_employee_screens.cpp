// The employee and payroll structure screens driven as a user would, against the real service:
// adding on the sheet (with a department and a job title made inline) and on the page, the
// four-step edit, documents and the photo made on the device, every tab, the picker, and the
// list with the service stopped. With NORVY_SCREENSHOT_DIR set, each screen is saved.
#include "AppHarness.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "payroll/EmployeeAddForm.h"
#include "payroll/EmployeeAddScreen.h"
#include "payroll/EmployeeAddSheet.h"
#include "payroll/EmployeeDetailScreen.h"
#include "payroll/EmployeeDocumentsTab.h"
#include "payroll/EmployeeEditWizard.h"
#include "payroll/EmployeeListScreen.h"
#include "payroll/EmployeePhotoDialog.h"
#include "payroll/EmployeePicker.h"
#include "payroll/EmployeeRules.h"
#include "payroll/EmployeeStructureFields.h"
#include "payroll/EmployeeTabs.h"
#include "payroll/PayrollStructureScreen.h"
#include "payroll/PhotoCompressor.h"
#include "payroll/StructureRules.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Drives the real window against a service started once for the whole class, signed in as one
// registered user whose portfolio the slots share. Qt Test runs the slots in the order they are
// declared, and later ones count on what earlier ones stored: the add sheet needs an empty
// portfolio, the picker looks up Lindiwe and Sizwe, and the structure screen expects two
// departments and one title. A slot that is moved, or run by itself, can therefore fail for want
// of those records. Several checks pair what the screen shows with what the service returns when
// asked directly.
class EmployeeScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    // The whole registration reply. Slots hand it to storeSession so the window opens signed in,
    // while token and pid are cut out of it for direct calls to the service.
    QJsonObject me;
    QString token;
    qint64 pid = 0;
    // Holds the pictures and documents the slots make; the directory goes, with its contents, when
    // the test object is destroyed.
    QTemporaryDir files;

    // Gives null when the screen now showing is of another type, which is how a slot notices that
    // a path opened the wrong one. Fetch it again after opening another path, as the loop over the
    // detail tabs does.
    template <typename T> T* screen(AppHarness& app) {
        return qobject_cast<T*>(app.window().host()->currentScreen());
    }
    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    // Writes straight to the service, past the screens, to set up a record a slot wants to find
    // there. The status is not looked at: a reply without a data object comes back as an empty
    // one, so check for that where it matters.
    QJsonObject post(const QString& tail, const QJsonObject& body) {
        return server.call("POST", path(tail), body, token).body.value("data").toObject();
    }
    QJsonArray employees() {
        return server.call("GET", path("/employees"), {}, token)
            .body.value("data")
            .toObject()
            .value("employees")
            .toArray();
    }
    // Asks the service again on each call, so a check made with it proves that the change was
    // stored and not merely drawn. The first row with that last name wins; with none the object is
    // empty, and the comparison that follows fails instead of crashing.
    QJsonObject employeeNamed(const QString& last) {
        for (const QJsonValue& e : employees())
            if (e.toObject().value("last_name").toString() == last) return e.toObject();
        return {};
    }
    // Amounts on the screens can hold non-breaking spaces (U+00A0), which look like plain ones but
    // do not compare equal. Replacing them lets the expected text be typed as "R 21 000,00". The
    // text is taken by value, so the caller's string is untouched.
    static QString plain(QString text) { return text.replace(QChar(0xA0), ' '); }
    // The wait lets pending layout and paint events run, and happens even when nothing is saved.
    // The return type is void because a failed QVERIFY does a bare return; that leaves this helper
    // alone, so the calling slot goes on, already marked as failed.
    static void shoot(QWidget* w, const QString& name) {
        QTest::qWait(200);
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QVERIFY(w->grab().save(QDir(dir).filePath(name + ".png")));
    }
    // The window at each size and look, saved when screenshots are asked for.
    void shootAllLooks(AppHarness& app, const QString& name) {
        // Without the variable the whole round is skipped, so theme and window size stay as the
        // slot set them.
        if (qEnvironmentVariable("NORVY_SCREENSHOT_DIR").isEmpty()) return;
        AppWindow& w = app.window();
        // Light comes before dark, so the window is still dark when the loop ends; that is why the
        // narrow shot is named dark. The name "employees" gives employees-1366-light.png,
        // employees-1366-dark.png and employees-700-dark.png.
        for (const char* theme : {"light", "dark"}) {
            w.context().appearance->setTheme(theme);
            w.resize(1366, 768);
            shoot(&w, name + "-1366-" + theme);
        }
        w.resize(700, 768);
        shoot(&w, name + "-700-dark");
        // Puts back the light look and the wide size, so the rest of the slot does not run in a
        // narrow dark window.
        w.context().appearance->setTheme("light");
        w.resize(1366, 768);
    }
    // Draws a picture of known pixel size, so that crop figures can be worked out beforehand. The
    // yellow block covers the middle half each way: in 800 × 600 it starts at 200,150 and measures
    // 400 × 300. The suffix of the name decides the format it is saved in.
    QString picture(const QString& name, const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor("#3b7d5a"));
        p.fillRect(QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2),
                   QColor("#f2c14e"));
        p.end();
        const QString file = files.filePath(name);
        image.save(file);
        return file;
    }

private slots:
    // Runs once before the other slots. When a check here fails, Qt Test runs none of them, so
    // they may rely on a started service.
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("payroll.screens@example.co.za", "Str0ng!pass", "Ayanda", "Zulu");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
    }

    void photo_is_made_on_the_device() {
        // A picture of noise stays large as JPEG. A crop that starts at the smallest edge (256) and
        // is still over the limit at quality 60 goes up as it is.
        QImage noise(1200, 1200, QImage::Format_RGB32);
        // All 32 bits are random; this format ignores the top byte, so each pixel gets a random
        // colour. Neighbouring pixels have nothing in common, which is what JPEG compresses worst.
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, QRandomGenerator::global()->generate());
        // The last argument lowers the byte limit to 1000, which noise of this size cannot reach,
        // so the quality is driven down to 60. The crop is 100 wide yet the result is 256: a crop
        // below the smallest edge is scaled up to it.
        auto r = photo_compressor::compress(noise, QRectF(0, 0, 100, 100), 1000);
        QVERIFY(!r.jpeg.isEmpty());
        QCOMPARE(r.edge, 256);
        QCOMPARE(r.quality, 60);
        // 301 shrinks to exactly 256 (round(301 × 0.85)), and is taken there too.
        r = photo_compressor::compress(noise, QRectF(0, 0, 301, 301), 1000);
        QCOMPARE(r.edge, 256);
        // A wide crop starts at 960 at most and fits the real limit.
        r = photo_compressor::compress(noise, QRectF(0, 0, 1200, 1200));
        QVERIFY(r.edge <= 960 && r.jpeg.size() <= photo_compressor::kByteLimit);
        // Decodes the bytes again, so the reported edge is checked against the real picture.
        QCOMPARE(QImage::fromData(r.jpeg).width(), r.edge);
        // A crop of 300 that never fits: 300 → 255 is below 256, so it fails.
        r = photo_compressor::compress(noise, QRectF(0, 0, 300, 300), 1000);
        QCOMPARE(r.error, QString("Unable to compress image below 1 MB"));
        // Bytes that are no picture are reported through the same error field as a failed fit, so
        // a caller has one place to look.
        QCOMPARE(photo_compressor::compressFile("not a picture", QRectF(0, 0, 10, 10)).error,
                 QString("Failed to load image for cropping"));
        // The upload name must suit the JPEG that was made, so the suffix is swapped whatever its
        // case; with no name to start from, a fixed one is used.
        QCOMPARE(photo_compressor::jpegName("portrait.PNG"), QString("portrait.jpg"));
        QCOMPARE(photo_compressor::jpegName(""), QString("profile-image.jpg"));
    }

    void saving_rule_leaves_blanks_out() {
        // Starts from the form's own defaults and changes just what matters here, so a field left
        // alone reaches the rule as the form would hold it.
        QJsonObject v = employee_rules::formDefaults();
        v.insert("first_name", "  Lindiwe ");
        v.insert("probation_period_months", "");
        v.insert("working_hours_per_week", "40");
        v.insert("salary", "18 500,50");
        v.insert("hire_date", "2026-03-01");
        // 3 and 0 are the picked department and job title. An id of 0 means nothing was picked, so
        // department_config_id is sent and job_title_config_id is left out.
        const QJsonObject b = employee_rules::body(v, 3, 0);
        QCOMPARE(b.value("first_name").toString(), "Lindiwe");
        QVERIFY(!b.contains("probation_period_months"));
        QVERIFY(!b.contains("employee_id"));
        QCOMPARE(b.value("working_hours_per_week").toDouble(), 40.0);
        // Blanks between thousands are dropped and the comma is the decimal sign: "18 500,50"
        // becomes 18500.5.
        QCOMPARE(b.value("salary").toDouble(), 18500.5);
        // Just hire_date was set; the rule copies it into start_date and contract_start_date.
        QCOMPARE(b.value("start_date").toString(), "2026-03-01");
        QCOMPARE(b.value("contract_start_date").toString(), "2026-03-01");
        QCOMPARE(b.value("department_config_id").toInt(), 3);
        QVERIFY(!b.contains("job_title_config_id"));
        QCOMPARE(
            structure_rules::nameWithNotes("Finance", {{"code", "FIN"}, {"description", "Books and pay"}}),
            QString("Finance\nFIN  ·  Books and pay"));
        QCOMPARE(structure_rules::nameWithNotes("Finance", {{"code", ""}}), QString("Finance\nNo code"));
        // A masked number the wizard was shown goes back untouched: it is left out.
        v.insert("bank_account_number", "•••• 3456");
        v.insert("id_number", "8001015009087");
        // Leaving the field out makes sure the mask cannot take the place of the stored account
        // number. The ID number beside it holds no mask, so it goes through whole.
        QVERIFY(!employee_rules::body(v).contains("bank_account_number"));
        QCOMPARE(employee_rules::body(v).value("id_number").toString(), "8001015009087");
        // The key: the code when set, else the id.
        QCOMPARE(employee_rules::key({{"id", 12}, {"employee_id", "EMP-9"}}), "EMP-9");
        QCOMPARE(employee_rules::key({{"id", 12}, {"employee_id", ""}}), "12");
        QCOMPARE(employee_rules::initials({{"first_name", ""}, {"last_name", ""}}), "UN");
    }

    // Must come before the slots that store employees, since it expects the guide, the empty text
    // and the zero figures of a portfolio without any.
    void empty_list_then_add_on_the_sheet() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/payroll");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* s = screen<EmployeeListScreen>(app);
        QVERIFY(s);
        QTRY_VERIFY(s->guide()->isVisible()); // no employees: the guide shows itself
        QCOMPARE(s->list()->stateText(),
                 QString("No employees found. Add your first employee to get started."));
        QCOMPARE(s->figure("Total"), QString("0"));
        QCOMPARE(plain(s->figure("Average")), QString("R 0,00"));
        // The number counts ticked statuses. One is ticked from the start, and it is active:
        // unticking that one further down brings the count to 0.
        QCOMPARE(s->statusFilter()->text(), QString("Filter Status (1)"));
        shootAllLooks(app, "employees-empty");

        EmployeeAddSheet* sheet = s->openAdd();
        EmployeeAddForm* f = sheet->form();
        QCOMPARE(sheet->stepCaption(), QString("Step 1 of 2 · Personal"));
        QTRY_VERIFY(!f->structure()->isLoading());
        f->setText("first_name", "Lindiwe");
        f->setText("last_name", "Mahlangu");
        sheet->next(); // step 1 checks the first five rules
        // Rules are checked in order and the first one broken is shown. Both names are filled in,
        // so email is next; once email and phone are there, the message moves on to position.
        QCOMPARE(sheet->error(), QString("Email is required"));
        f->setText("email", "lindiwe@karoo.co.za");
        f->setText("phone", "+27825550101");
        sheet->next();
        QCOMPARE(sheet->error(), QString("Position is required"));

        // A department and a job title made without leaving the sheet.
        StepFormDialog* dep = f->structure()->openNewDepartment();
        dep->setField("name", "Finance");
        dep->setField("code", "FIN");
        dep->setField("manager_title", "Financial Manager");
        dep->submit();
        // The new record is picked in the form once the service has answered, so a positive id
        // means both saved and selected.
        QTRY_VERIFY(f->structure()->departmentId() > 0);
        QCOMPARE(f->text("department"), QString("Finance"));
        QCOMPARE(f->structure()->departmentNote(), QString("FIN • Manager Financial Manager"));
        StepFormDialog* title = f->structure()->openNewTitle();
        // The title dialog opens with the department just picked, so the new title lands in
        // Finance without choosing it again.
        QCOMPARE(title->field("department_config_id"), QString::number(f->structure()->departmentId()));
        title->setField("title", "Payroll Officer");
        title->setField("level_name", "L2");
        // The middle of the band is what the form takes as the recommended salary: "21 000,00"
        // here turns up as 21000.00 in the salary field.
        title->setField("salary_mid", "21 000,00");
        title->submit();
        QTRY_VERIFY(f->structure()->jobTitleId() > 0);
        QCOMPARE(f->text("position"), QString("Payroll Officer"));
        QCOMPARE(f->text("salary"), QString("21000.00")); // blank salary takes the recommended one
        shoot(sheet, "employee-add-sheet-step1");

        sheet->next();
        QCOMPARE(f->step(), 2);
        QCOMPARE(sheet->stepCaption(), QString("Step 2 of 2 · Employment"));
        sheet->save();
        // Step 2 has checks of its own. Step 1 is complete by now, so the missing start date is
        // the first rule broken.
        QCOMPARE(sheet->error(), QString("Start date is required"));
        f->setText("hire_date", "2026-03-01");
        f->setText("id_number", "8001015009088"); // a wrong check digit is refused beside the field
        f->setText("employee_id", "FIN-001");
        sheet->save();
        // Waits until the attempt is over before reading the error, as a refusal may arrive after
        // save() has returned. Under the Luhn rule the digits sum to 41 with the final 8 and to 40
        // with the 7 set below; a multiple of ten is needed.
        QTRY_VERIFY(!sheet->isSaving());
        QVERIFY2(sheet->error().contains("ID number"), qPrintable(sheet->error()));
        f->setText("id_number", "8001015009087");
        shoot(sheet, "employee-add-sheet-step2");
        sheet->save();
        // Success is announced on the list screen, because the sheet closes itself.
        QTRY_COMPARE(s->banners()->success(), QString("Employee created successfully"));
        QVERIFY(!sheet->isVisible());
        QCOMPARE(f->step(), 1); // closed: empty again, on step 1
        QVERIFY(f->text("first_name").isEmpty());
        const QJsonObject stored = employeeNamed("Mahlangu");
        QCOMPARE(stored.value("employee_id").toString(), "FIN-001");
        QCOMPARE(stored.value("position").toString(), "Payroll Officer");
        QVERIFY(stored.value("job_title_config_id").toInteger() > 0);
        // No date of birth was typed: it is read from the first six digits of the ID number,
        // 800101.
        QCOMPARE(stored.value("date_of_birth").toString(), "1980-01-01");

        QTRY_COMPARE(s->list()->records().size(), 1);
        QCOMPARE(plain(s->figure("Salaries")), QString("R 21 000,00"));
        QCOMPARE(s->figure("Active"), QString("1"));
        // Filter and search are checked without waiting, so they must work at once on the rows
        // already loaded. Active is ticked again before the search, or the search would find
        // nothing for the wrong reason.
        s->setStatusChecked("active", false);
        QCOMPARE(s->list()->stateText(), QString("No employees match your filters."));
        QCOMPARE(s->statusFilter()->text(), QString("Filter Status (0)"));
        s->setStatusChecked("active", true);
        s->search()->setText("payroll officer");
        QCOMPARE(s->list()->records().size(), 1);
        s->search()->setText("nobody");
        QCOMPARE(s->list()->stateText(), QString("No employees match your filters."));
        s->search()->clear();
        shootAllLooks(app, "employees");
    }

    // Needs the Finance department and the Payroll Officer title left by the sheet slot; without
    // them the title box would have nothing to pick.
    void add_on_the_page() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/payroll/employees/add");
        QVERIFY(app.waitSettled());
        auto* s = screen<EmployeeAddScreen>(app);
        QVERIFY(s);
        EmployeeAddForm* f = s->form();
        QTRY_VERIFY(!f->structure()->isLoading());
        // Picking a department drops a title of another one; picking a title brings its department.
        StepFormDialog* dep = f->structure()->openNewDepartment();
        dep->setField("name", "Operations");
        dep->submit();
        QTRY_VERIFY(f->structure()->departmentId() > 0);
        const qint64 operations = f->structure()->departmentId();
        QComboBox* titles = f->structure()->titleBox();
        QCOMPARE(titles->count(), 1); // no titles in Operations yet
        f->structure()->clearDepartment();
        QTRY_VERIFY(titles->count() > 1); // with no department, every title
        // Entry 0 is there even without titles, so the first real title is entry 1, and its item
        // data holds the id.
        f->structure()->chooseTitle(titles->itemData(1).toLongLong());
        QCOMPARE(f->text("department"), QString("Finance"));
        f->structure()->chooseDepartment(operations);
        // Payroll Officer belongs to Finance, so moving to Operations must clear both the linked
        // id and the position text copied from it. An id left over would tie the employee to a
        // title of another department.
        QCOMPARE(f->structure()->jobTitleId(), 0);
        QVERIFY(f->text("position").isEmpty());

        f->setText("first_name", "Sizwe");
        f->setText("last_name", "Ndlovu");
        f->setText("email", "sizwe@karoo.co.za");
        f->setText("phone", "+27825550102");
        // The position is typed freely with no job title linked, while the department stays linked
        // to Operations.
        f->setText("position", "Warehouse Lead");
        f->setText("hire_date", "2026-04-01");
        f->setText("salary", "-5");
        s->save();
        // Checked without waiting: the page refuses a negative salary itself, before the service
        // has answered anything.
        QCOMPARE(s->banners()->error(), QString("Salary must be a valid non-negative number"));
        f->setText("salary", "15 250,00");
        f->setText("status", "on_leave");
        shootAllLooks(app, "employee-add-page");
        s->save();
        QTRY_COMPARE(s->banners()->success(), QString("Employee created successfully"));
        QTRY_COMPARE(app.path(), QString("/payroll/employees"));
        const QJsonObject stored = employeeNamed("Ndlovu");
        QCOMPARE(stored.value("status").toString(), "on_leave");
        QCOMPARE(stored.value("department_config_id").toInteger(), operations);
        // The field was left blank, so an absent key and a null both pass; what must not turn up
        // is a number.
        QVERIFY(!stored.contains("probation_period_months") ||
                stored.value("probation_period_months").isNull());
    }

    // The employee is made through the service with a code of its own, so that NM-1 can stand in
    // the path. The blocks after the tab loop share one open screen, and each save waits for its
    // banner before the next step begins.
    void detail_tabs_edit_documents_and_photo() {
        const QJsonObject e = post("/employees", {{"first_name", "Naledi"},
                                                  {"last_name", "Mokoena"},
                                                  {"email", "naledi@karoo.co.za"},
                                                  {"phone", "+27825550103"},
                                                  {"position", "Clerk"},
                                                  {"department", "Finance"},
                                                  {"hire_date", "2026-02-01"},
                                                  {"salary", 12000},
                                                  {"employee_id", "NM-1"},
                                                  {"bank_account_number", "6200123456"},
                                                  {"notes", "Night shift"}})
                                  .value("employee")
                                  .toObject();
        // An empty object means the service did not take the record; stopping here keeps the later
        // checks from failing for that reason.
        QVERIFY(!e.isEmpty());
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        // Each key opens its tab; one that is no key leaves Overview open.
        for (const QString& key : EmployeeDetailScreen::tabKeys() + QStringList{"nonsense"}) {
            app.open("/payroll/employee/NM-1?tab=" + key);
            QVERIFY(app.waitSettled());
            auto* s = screen<EmployeeDetailScreen>(app);
            QVERIFY(s);
            QTRY_VERIFY(s->shell()->contentShown());
            QCOMPARE(s->currentTab(), key == "nonsense" ? QString("overview") : key);
            if (key == "overview" || key == "documents" || key == "records")
                shootAllLooks(app, "employee-" + key);
        }
        // Takes the screen left by the last pass, the one opened with the unknown key; the loop's
        // own pointer went out of scope with it.
        auto* s = screen<EmployeeDetailScreen>(app);
        QVERIFY(s->profileText().contains("Started 1 February 2026"));
        QVERIFY(s->profileText().contains("Employee ID: NM-1"));
        s->openTab("records");
        // Groups are joined into one text, so both a value and the absence of a group can be
        // checked with contains(). The account number is expected in full here, not masked.
        const QString records = s->records()->groups().join('\n');
        QVERIFY(records.contains("Account Number=6200123456"));
        QVERIFY(records.contains("Core Details: Employee ID=NM-1"));
        QVERIFY(!records.contains("Emergency Contacts")); // empty groups are left out

        // The edit wizard, through its four steps.
        EmployeeEditWizard* wizard = s->openEdit();
        QCOMPARE(wizard->field("first_name"), QString("Naledi"));
        // No employment type was sent when the employee was made, so permanent is the default.
        QCOMPARE(wizard->field("employment_type"), QString("permanent"));
        // The first two steps already hold what they need, so two calls reach step 3, where the
        // salary and the status are changed.
        wizard->next();
        wizard->next();
        QCOMPARE(wizard->step(), 3);
        wizard->setField("salary", "13 500,00");
        wizard->setField("status", "on_leave");
        wizard->next();
        QCOMPARE(wizard->step(), 4);
        // The summary is read before anything is sent, so it must be built from the values just
        // typed and not from the stored record.
        QVERIFY(plain(wizard->summary()).contains("Salary: R 13 500,00"));
        shoot(wizard, "employee-edit-step4");
        wizard->submit();
        QTRY_COMPARE(s->banners()->success(), QString("Employee updated successfully"));
        // The open profile has to pick up the new salary without being opened again; the next
        // check reads the status back from the service.
        QTRY_VERIFY(plain(s->profileText()).contains("R 13 500,00 / month"));
        QCOMPARE(employeeNamed("Mokoena").value("status").toString(), "on_leave");

        // A document: none without a file, then uploaded and listed.
        s->openTab("documents");
        EmployeeDocumentsTab* docs = s->documents();
        docs->upload();
        QCOMPARE(s->banners()->error(), QString("Choose a file before uploading a document"));
        const QString pdf = files.filePath("contract.pdf");
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("%PDF-1.4\n%%EOF\n");
        // Closing flushes the text to disk; before that the tab could read an empty file.
        out.close();
        docs->setFile(pdf);
        docs->setField("title", "Signed employment contract");
        docs->setField("issue_date", "2026-02-01");
        docs->upload();
        QTRY_COMPARE(s->banners()->success(), QString("Employee document uploaded successfully"));
        QTRY_COMPARE(docs->list()->records().size(), 1);
        QCOMPARE(docs->countText(), QString("1 documents"));
        shootAllLooks(app, "employee-documents-filed");

        // A photo: no picture is refused; a picture is cropped, made on the device, uploaded.
        const QString notPicture = files.filePath("notes.txt");
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("hello");
        text.close();
        // A null return means the file was refused and there is no crop dialog to drive.
        QVERIFY(!s->choosePhoto(notPicture));
        QCOMPARE(s->banners()->error(),
                 QString("Please choose an image file for the employee profile photo"));
        EmployeePhotoDialog* crop = s->choosePhoto(picture("face.png", QSize(800, 600)));
        QVERIFY(crop);
        crop->setZoom(1.5);
        // The crop is limited by the shorter side of the picture: 600 / 1.5 = 400 of its own
        // pixels.
        QCOMPARE(crop->crop().width(), 400.0);
        shoot(crop, "employee-photo-crop");
        crop->confirm();
        QTRY_COMPARE(s->banners()->success(), QString("Employee profile image updated successfully"));
        QTRY_VERIFY(s->showsPhoto());
        const QJsonObject withPhoto = employeeNamed("Mokoena");
        // The address stored with the employee is already a full service path, so it is used as it
        // stands, without path().
        const auto photo = server.call("GET", withPhoto.value("profile_image_url").toString(), {}, token);
        // A crop of 400 lies between the smallest edge, 256, and the largest, 960, so it is scaled
        // neither up nor down.
        QCOMPARE(QImage::fromData(photo.raw).size(), QSize(400, 400));
        shootAllLooks(app, "employee-with-photo");
        s->removePhoto();
        QTRY_COMPARE(s->banners()->success(), QString("Employee profile image removed successfully"));
        QTRY_VERIFY(!s->showsPhoto());
    }

    void picker_lists_employees_by_key() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/payroll");
        QVERIFY(app.waitSettled());
        AppContext& context = app.window().context();
        // Stands on its own, outside any screen, and uses the window's context. Declared after
        // app, it is destroyed first, while that context still exists.
        EmployeePicker picker(context);
        QTRY_VERIFY(!picker.isLoading());
        QCOMPARE(picker.buttonText(), QString("Select employee..."));
        // An entry is the name, a line break and # with the key. The search ignores case.
        QVERIFY(picker.entries("LINDIWE").contains("Lindiwe Mahlangu\n#FIN-001"));
        // A search without a match still gives one entry, the message itself.
        QCOMPARE(picker.entries("nobody"), QStringList{"No employees found."});
        QSignalSpy chosen(&picker, &EmployeePicker::chosen);
        picker.choose("FIN-001");
        QCOMPARE(chosen.takeFirst().at(0).toString(), QString("FIN-001"));
        QCOMPARE(picker.buttonText(), QString("Lindiwe Mahlangu"));
        // Sizwe was saved without a code, so his numeric id is his key, passed here as text.
        picker.setValue(QString::number(employeeNamed("Ndlovu").value("id").toInteger()));
        QCOMPARE(picker.buttonText(), QString("Sizwe Ndlovu"));
    }

    void structure_screen() {
        // No ids are sent, just the texts Logistics and Driver. No department or title record
        // covers them yet, and that is what puts them among the unconfigured ones.
        post("/employees", {{"first_name", "Kagiso"},
                            {"last_name", "Molefe"},
                            {"email", "kagiso@karoo.co.za"},
                            {"phone", "+27825550104"},
                            {"position", "Driver"},
                            {"department", "Logistics"},
                            {"hire_date", "2026-01-05"},
                            {"salary", 9800}});
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/payroll/structure");
        QVERIFY(app.waitSettled());
        auto* s = screen<PayrollStructureScreen>(app);
        QVERIFY(s);
        // Finance and Operations, both made by the add slots; the single title is Payroll Officer.
        QTRY_COMPARE(s->figure("Departments"), QString("2"));
        QCOMPARE(s->figure("Job Titles"), QString("1"));
        QVERIFY(plain(s->unconfiguredText()).contains("Logistics (1 employee • avg R 9 800,00)"));
        QVERIFY(s->unconfiguredText().contains("Driver"));
        s->search()->setText("fin");
        QCOMPARE(s->departments()->records().size(), 1);
        s->search()->clear();
        shootAllLooks(app, "payroll-structure");

        StepFormDialog* d = s->openDepartment();
        d->setField("name", "Logistics");
        d->setField("salary_min", "9 000");
        d->setField("salary_max", "12 000");
        d->setField("headcount_target", "");
        shoot(d, "department-sheet");
        d->submit();
        QTRY_COMPARE(s->banners()->success(), QString("Department created successfully"));
        QTRY_COMPARE(s->figure("Departments"), QString("3"));
        // The new department has the same name as the text on Kagiso's record, and that is enough
        // to take Logistics off the unconfigured list; the employee is not edited.
        QTRY_VERIFY(!s->unconfiguredText().contains("Logistics"));
        s->tabs()->setCurrentIndex(1);
        StepFormDialog* t = s->openTitle();
        t->submit();
        QVERIFY(t->isVisible()); // the title and department are required
        t->setField("title", "Driver");
        // Takes the id from the rows on the screen: the first one if it is named Logistics, else
        // the second. The slot counts on Logistics being one of these two.
        t->setField(
            "department_config_id",
            s->departments()->records().at(0).toObject().value("name").toString() == "Logistics"
                ? QString::number(s->departments()->records().at(0).toObject().value("id").toInteger())
                : QString::number(s->departments()->records().at(1).toObject().value("id").toInteger()));
        t->submit();
        QTRY_COMPARE(s->figure("Job Titles"), QString("2"));
        shootAllLooks(app, "payroll-structure-titles");
    }

    void stopped_service_shows_the_error_with_retry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/payroll");
        QVERIFY(app.waitSettled());
        auto* s = screen<EmployeeListScreen>(app);
        QTRY_VERIFY(!s->list()->records().isEmpty());
        // The port is read before the stop because the window keeps the address it was opened
        // with; the service has to come back on the same one for the retry to reach it.
        const int port = QUrl(server.baseUrl()).port();
        server.stop();
        s->list()->restart();
        QTRY_VERIFY(s->list()->hasFailed());
        QVERIFY(s->list()->state()->findChild<QPushButton*>("retry")->isVisible());
        // Rows loaded earlier are dropped on failure, so old data cannot pass for current.
        QVERIFY(s->list()->records().isEmpty());
        QCOMPARE(s->figure("Total"), QString("—")); // never a made-up zero
        shootAllLooks(app, "employees-service-stopped");
        QVERIFY(server.start({"--port", QString::number(port)}));
        // A real mouse click on the button, found by its object name, tests its wiring as well.
        // The rows that come back show that the stored data outlived the restart.
        QTest::mouseClick(s->list()->state()->findChild<QPushButton*>("retry"), Qt::LeftButton);
        QTRY_VERIFY(!s->list()->records().isEmpty());
    }
};

// Widgets need a QApplication, which this macro creates. The class with Q_OBJECT is declared in a
// .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(EmployeeScreensTest)
#include "test_employee_screens.moc"
