// The invoice-table stores of the record codec's tests, shared here to issue
// real invoices on the simulated disk.
#include "tests/invoice/invoice_stores.cpp"
