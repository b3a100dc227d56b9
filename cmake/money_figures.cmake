# Checks that money code holds no binary floating point: in the files that carry money
# and quantities to a page, `double`, `float`, `qreal`, `toDouble`, `toFloat`, `toReal`,
# `stod` and `qRound` appear only on the lines listed below as not money. A figure there is an ExactAmount, read from the
# decimal the server or the clerk wrote and rounded once, where it prints, by
# roundToPaisa().
# Run as a script:
#   cmake -DSOURCE_DIR=<checkout> -P cmake/money_figures.cmake
# Fails naming each line, with the rule it breaks.
cmake_minimum_required(VERSION 3.16)

# The money code: every file under these folders of src/, and these files.
set(money_folders
    features/customer_console
    features/doctors
    features/online_orders
    features/parties
    features/partner_orders
    features/refused_bills
    features/suppliers
    features/purchase
    features/purchase_returns
    features/retail_counter
    features/sales_documents
    features/supplier_report
)
set(money_files
    features/dashboard/dashboard_summary.h
    features/dashboard/dashboard_summary.cpp
    base/json_exact.h
    base/json_exact.cpp
    base/money_rounding.h
    base/money_rounding.cpp
    base/gst_halves.h
    base/gst_halves.cpp
    core/sync/bill_outcome.h
    features/billing/queued_sale.h
    features/billing/queued_sale.cpp
    features/billing/sale_item_text.h
    features/billing/sale_item_text.cpp
    features/billing/sale_answer.cpp
    features/medicine/medicine_item.h
    features/medicine/medicine_item.cpp
    features/billing/medicine_search_item.h
    features/billing/medicine_search_item.cpp
    features/medicine_stock/stock_index.h
    features/medicine_stock/stock_index.cpp
    features/medicine_stock/stock_list_pdf.h
    features/medicine_stock/stock_list_pdf.cpp
    features/medicine_stock/stock_pane_rules.h
    features/medicine_stock/stock_pane_rules.cpp
    features/medicine_stock/stock_rules.h
    features/medicine_stock/stock_rules.cpp
    features/medicine_stock/stock_side_pane.h
    features/medicine_stock/stock_side_pane.cpp
    # The wholesale counter but the buyer's outstanding and credit limit
    # (wholesale_counter_fields.h, wholesale_invoice.*), which the parties pages hold.
    features/wholesale_counter/b2b_line_form.h
    features/wholesale_counter/b2b_line_form.cpp
    features/wholesale_counter/buyer_match.h
    features/wholesale_counter/buyer_match.cpp
    features/wholesale_counter/expiry_mark.h
    features/wholesale_counter/expiry_mark.cpp
    features/wholesale_counter/wholesale_buyer_figures.h
    features/wholesale_counter/wholesale_buyer_figures.cpp
    features/wholesale_counter/wholesale_counter_action_bar.h
    features/wholesale_counter/wholesale_counter_action_bar.cpp
    features/wholesale_counter/wholesale_counter_credit_line.h
    features/wholesale_counter/wholesale_counter_credit_line.cpp
    features/wholesale_counter/wholesale_counter_dialogs.h
    features/wholesale_counter/wholesale_counter_dialogs.cpp
    features/wholesale_counter/wholesale_counter_fields.cpp
    features/wholesale_counter/wholesale_counter_footer.h
    features/wholesale_counter/wholesale_counter_footer.cpp
    features/wholesale_counter/wholesale_counter_grid.h
    features/wholesale_counter/wholesale_counter_grid.cpp
    features/wholesale_counter/wholesale_counter_header.h
    features/wholesale_counter/wholesale_counter_header.cpp
    features/wholesale_counter/wholesale_counter_look.h
    features/wholesale_counter/wholesale_counter_look.cpp
    features/wholesale_counter/wholesale_counter_prompts.h
    features/wholesale_counter/wholesale_counter_screen.h
    features/wholesale_counter/wholesale_counter_screen.cpp
    features/wholesale_counter/wholesale_counter_state.h
    features/wholesale_counter/wholesale_counter_state.cpp
    features/wholesale_counter/wholesale_invoice_submit.h
    features/wholesale_counter/wholesale_invoice_submit.cpp
    features/wholesale_counter/wholesale_line_row.h
    features/wholesale_counter/wholesale_line_row.cpp
    features/wholesale_counter/wholesale_totals.h
    features/wholesale_counter/wholesale_totals.cpp
    features/billing/pos_receipt_line.h
    features/billing/sales_receipt_preview_fields.h
    shared/documents/amount_in_words.h
    shared/documents/amount_in_words.cpp
    features/billing/doctor_commission_record.h
    features/billing/doctor_commission_record.cpp
    features/billing/doctor_commission_summary.h
    features/billing/doctor_commission_summary.cpp
    features/billing/doctor_model.h
    features/billing/doctor_model.cpp
    features/billing/invoice_record.h
    features/billing/invoice_record.cpp
    features/billing/invoice_summary.h
    features/billing/invoice_summary.cpp
    features/invoice_history/invoice_history_state.h
    features/wholesale_counter/wholesale_counter_fields.h
    features/wholesale_counter/wholesale_counter_fields.cpp
    features/wholesale_counter/wholesale_counter_credit_line.h
    features/wholesale_counter/wholesale_counter_credit_line.cpp
    features/wholesale_counter/wholesale_invoice.h
    features/wholesale_counter/wholesale_invoice.cpp
    features/reports/gst_report.h
    features/reports/gst_report.cpp
    features/reports/gst_report_view.cpp
    features/reports/sales_report.h
    features/reports/sales_report.cpp
    features/reports/sales_report_view.cpp
    features/reports/stock_report.h
    features/reports/stock_report.cpp
    features/reports/stock_report_view.cpp
    features/reports/report_json.h
    features/reports/report_json.cpp
    features/reports/report_format.h
    features/reports/report_format.cpp
    features/reports/report_tables.h
    features/reports/report_tables.cpp
    features/reports/report_pdf.h
    features/reports/report_pdf.cpp
    features/reports/report_share_lines.h
    features/reports/report_share_lines.cpp
)

# The uses that are not money, each "file|text of the line", with why. A line is let
# through when it is in that file and holds that text.
set(not_money
    # How far the credit bar is filled: a place on screen worked out from the exact share
    # of the limit used, whose percent and colour are judged on that share itself.
    "features/customer_console/customer_console_logic.h|double ratio = 0"
    "features/customer_console/customer_console_logic.cpp|usage.ratio = share.toDouble()"
    "features/customer_console/customer_console.cpp|bar->setValue(qRound(usage.ratio * 1000))"
    # Type sizes in points and gaps in points of the roll receipt's layout.
    "features/sales_documents/thermal_receipt.cpp|Node dashedRule(double above, double below)"
    "features/sales_documents/thermal_receipt.cpp|const double base = receipt.is50mm"
    "features/sales_documents/thermal_receipt.cpp|const double nameSize = receipt.is50mm"
    # Type sizes in points of the on-screen preview's pages.
    "features/sales_documents/sales_preview_pages.cpp|QString para(const QString &html, double size"
    "features/sales_documents/sales_preview_pages.cpp|const double base = narrow ? 9 : 11"
    "features/sales_documents/sales_preview_pages.cpp|const double small = base - 2"
    # A JSON number reaches Qt as a double: read once, as the decimal the server wrote.
    "base/json_exact.cpp|value.toDouble()"
    # A number column of the medicine cache comes back from SQLite as a double: read
    # once, as the decimal it stores.
    "features/medicine/medicine_item.cpp|        return value.toDouble();"
    # Whole counts of the catalogue (ids, tablets a pack, the reorder level) sent as
    # JSON numbers: only their whole part is kept.
    "features/medicine/medicine_item.cpp|const double number = value.toDouble();"
    # A tablet's price the client sent as a quotient comes back as a JSON number: read
    # once, back as that quotient.
    "features/billing/queued_sale.cpp|if (value.isDouble() && std::isfinite(value.toDouble()))"
    "features/billing/queued_sale.cpp|return ExactAmount::fromSentQuotient(value.toDouble())"
    "features/sales_documents/receipt_line_mapping.cpp|if (price.isDouble() && std::isfinite(price.toDouble()))"
    "features/sales_documents/receipt_line_mapping.cpp|return ExactAmount::fromSentQuotient(price.toDouble())"
    # A medicine the cache lacks stands in for a refused bill's line: the catalogue's
    # MedicineItem holds its figures as doubles, and a reopened bill takes its price,
    # quantity and GST from the sale's exact figures, not from these.
    "features/refused_bills/sale_medicines.cpp|medicine.salePrice = item.unitPrice.toDouble()"
    "features/refused_bills/sale_medicines.cpp|medicine.stockQty = item.quantity.toDouble()"
    "features/refused_bills/sale_medicines.cpp|medicine.gstPercent = item.gstRate.toDouble()"
    # Type sizes and rule widths in points of the supplier report, the return note and
    # the reports' document.
    "features/supplier_report/supplier_report_document.cpp|TextStyle style(double size"
    "features/purchase_returns/return_note.cpp|constexpr double frameWidth = 0.8"
    "features/purchase_returns/return_note.cpp|TextStyle style(double size"
    "features/reports/report_pdf.cpp|Node dataTable(const reporttables::Table &source, double size"
    # Type sizes, rule widths and the widths of bands and columns in points of the
    # purchase document.
    "features/purchase/purchase_document.cpp|constexpr double frameWidth = 1"
    "features/purchase/purchase_document.cpp|TextStyle sizedText(double size"
    "features/purchase/purchase_document.cpp|Node splitBand(const Node &left, double leftWidth"
    "features/purchase/purchase_document.cpp|const QColor &ruleColour, double ruleWidth"
    "features/purchase/purchase_document.cpp|Table linesTable(const PurchaseDocumentInputs &inputs, double width)"
    "features/purchase/purchase_document.cpp|const double scale = width / purchaseSheetWidth"
    "features/purchase/purchase_document.cpp|TableColumn::fraction(double(widths.at(c)) / purchaseSheetWidth"
    "features/purchase/purchase_document.cpp|const double inner = innerWidth(inputs.format)"
    "features/purchase/purchase_document.cpp|constexpr double pageMargin = 20"
    "features/purchase/purchase_document.cpp|double innerWidth(const PageFormat &format)"
    "features/purchase/purchase_document.cpp|const double fit = std::min(1.0, width / innerWidth"
    "features/purchase/purchase_document.cpp|const double half = inner / 2"
    # How sure an import was of a value it read, in percent: a reading's certainty.
    "features/purchase/purchase_confidences.h|using Confidence = double"
    "features/purchase/purchase_line_delegate.cpp|confidenceLook(index.data(PurchaseLinesModel::ConfidenceRole).toDouble())"
    # The shares of width the supplier report's columns take on screen.
    "features/supplier_report/supplier_report_lines_pane.cpp|const QList<double> &weights = "
    "features/supplier_report/supplier_report_lines_pane.cpp|double total = 0"
    "features/supplier_report/supplier_report_lines_pane.cpp|for (double weight : weights)"
    "features/supplier_report/supplier_report_table_model.cpp|const QList<double> &SupplierReportTableModel::columnWeights()"
    "features/supplier_report/supplier_report_table_model.cpp|static const QList<double> weights{"
    "features/supplier_report/supplier_report_table_model.h|static const QList<double> &columnWeights()"
    # Where a chart puts its bars and the levels of its value axis: places on the chart,
    # not figures of the report (a bar's label is read exactly).
    "features/reports/report_format.h|double safeDouble(const QJsonValue &value)"
    "features/reports/report_format.cpp|double safeDouble(const QJsonValue &value)"
    "features/reports/report_format.h|QString fmtLevel(double value, double step)"
    "features/reports/report_format.cpp|QString fmtLevel(double value, double step)"
    "features/reports/report_format.cpp|QString sign(double value)"
    "features/reports/report_format.cpp|const auto whole = [](double x)"
    # Where the steps of a partner order's timeline stand on screen, in pixels.
    "features/partner_orders/order_timeline.cpp|constexpr qreal circle = 24"
    "features/partner_orders/order_timeline.cpp|const qreal slot = (band.width() - 16) / count"
    "features/partner_orders/order_timeline.cpp|const qreal circleTop = band.top() + 12"
    # The length of a share bar, as a fraction of its track.
    "features/reports/report_share_lines.h|double share = 0"
    "features/reports/report_share_lines.cpp|line.share = shareOf(value, sum).toDouble()"
    "features/reports/report_share_lines.cpp|line.share = share.toDouble()"
)

set(files "")
foreach(folder IN LISTS money_folders)
    file(GLOB_RECURSE found ${SOURCE_DIR}/src/${folder}/*.cpp ${SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND files ${found})
endforeach()
foreach(file IN LISTS money_files)
    if(NOT EXISTS ${SOURCE_DIR}/src/${file})
        message(FATAL_ERROR "The money file src/${file} is gone: list where its code went instead.")
    endif()
    list(APPEND files ${SOURCE_DIR}/src/${file})
endforeach()
list(REMOVE_DUPLICATES files)

set(found "")
foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${SOURCE_DIR}/src ${file})
    file(STRINGS ${file} lines REGEX "(^|[^A-Za-z0-9_])(double|float|qreal|toDouble|toFloat|toReal|stod|qRound|qRound64)([^A-Za-z0-9_]|$)")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" stripped)
        # Comments may name the types they warn against.
        if(stripped MATCHES "^//")
            continue()
        endif()
        set(allowed FALSE)
        foreach(entry IN LISTS not_money)
            string(FIND "${entry}" "|" bar)
            string(SUBSTRING "${entry}" 0 ${bar} entry_file)
            math(EXPR text_start "${bar} + 1")
            string(SUBSTRING "${entry}" ${text_start} -1 entry_text)
            string(FIND "${line}" "${entry_text}" at)
            if(entry_file STREQUAL shown AND NOT at EQUAL -1)
                set(allowed TRUE)
                break()
            endif()
        endforeach()
        if(NOT allowed)
            list(APPEND found "src/${shown}: ${stripped}")
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " shown)
    message(FATAL_ERROR "Binary floating point in money code (hold the figure as an ExactAmount, read "
                        "from its decimal text, and round it once with roundToPaisa() where it is shown; "
                        "or, for what is not money, list the line in cmake/money_figures.cmake with why):\n  "
                        "${shown}")
endif()
