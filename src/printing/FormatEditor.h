#pragma once

#include "platform/ChildWindow.h"

#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class AppContext;
class CheckField;
class DataEdit;
class DataGrid;
class DataSet;
class LookupBox;

// What the new format window and the modification window share: the format's header
// fields, its data items and fixed elements in two grids, the counters that number new
// items and elements, the picture box of graphic elements and F2, which sends the format,
// its items and elements to the server in one step and closes.
class FormatEditor : public ChildWindow {
    Q_OBJECT
public:
    DataSet* formats() const { return formats_; }
    DataSet* items() const { return items_; }
    DataSet* elements() const { return elements_; }
    LookupBox* kindBox() const { return kind_; }
    QComboBox* prefixBox() const { return prefix_; }
    QComboBox* printerBox() const { return printer_; }
    DataGrid* itemGrid() const { return itemGrid_; }
    DataGrid* elementGrid() const { return elementGrid_; }

    // F2: saves and closes; false when the server refused (the window stays).
    bool grabar();
    // Loads a bitmap file into the current graphic element.
    bool loadPicture(const QString& path);

protected:
    // A stored format by its kind and prefix, or a new one with an empty prefix.
    FormatEditor(AppContext& app, const ChildContext& context, int height, int tido,
                 const QString& prefijo);
    bool windowKey(QKeyEvent* event) override;
    // Esc.
    virtual void cancelar() = 0;

    AppContext& app_;
    DataSet* formats_;
    DataSet* items_;
    DataSet* elements_;
    DataSet* kinds_;
    LookupBox* kind_;
    QLineEdit* kindName_;
    QComboBox* prefix_;
    QComboBox* printer_;
    int itemCounter_ = 0;
    int elementCounter_ = 0;
    bool filling_ = false;

private:
    void showPicture();
    void choosePicture();

    QComboBox* font_;
    DataGrid* itemGrid_;
    DataGrid* elementGrid_;
    QFrame* pictureBox_;
    QLabel* picture_;
};

// "Definición de formatos documentos": a new format of a kind and prefix.
class Tfdefformato : public FormatEditor {
    Q_OBJECT
public:
    Tfdefformato(AppContext& app, const ChildContext& context);

protected:
    void cancelar() override;

private:
    void kindChanged();
    void prefixChanged();
};

// The same window over a stored format, named by its kind and prefix.
class Tfmodformato : public FormatEditor {
    Q_OBJECT
public:
    Tfmodformato(AppContext& app, const ChildContext& context, int tido, const QString& prefijo);
    // False when the format was not found: the window said so and closes.
    bool found() const { return found_; }

protected:
    void cancelar() override;

private:
    bool found_ = false;
};

} // namespace qv
