/*
 * Keeps one process-wide map of printout texts keyed by pr_Dictionary id, so the rest of the
 * printout code can ask for a phrase by id. The constructor fills the map from the built-in table.
 * get returns a copy of a text under a mutex, and set replaces a text under the same mutex. While
 * the DCC switch is on, get first turns an id from the polish column of a fixed pair table into
 * its english partner, so printout code reads the English wording without testing the switch
 * itself. The instance is built on the first getInstance call and is never destroyed.
 */
#include "printouts/engine/PrintDictionary.h"

#include "core/ForkGuard.h"

namespace zq::app::printouts {

namespace {

// One built-in entry, the id and its starting text; the host may later replace it with set. Ids
// missing from the table read as empty until the host sets them.
struct DefaultPhrase {
  pr_Dictionary id;
  // Copied into the map up to its terminating zero byte.
  const char* text;
};

// Built-in texts, Windows-1250 bytes. Letters beyond ASCII are written as
// byte escapes so that no editor or compiler can re-encode them; a literal is
// split where the next character would otherwise extend the escape.
const DefaultPhrase kDefaultPhrases[] = {
    {PR_DICT_UNKNOWN, "?"},
    {PR_DICT_MERCHANT_RECEIPT, "RACHUNEK DLA SPRZEDAWCY"},
    {PR_DICT_CUSTOMER_RECEIPT, "RACHUNEK DLA KLIENTA"},
    {PR_DICT_POS_ID, "POS ID"},
    {PR_DICT_MID, "MID"},
    {PR_DICT_AID, "AID"},
    {PR_DICT_TC, "TC"},
    {PR_DICT_ARQC, "ARQC"},
    {PR_DICT_AAC, "AAC"},
    {PR_DICT_REFERENCE_CODE, "Kod referencyjny"},
    {PR_DICT_OPERATOR, "Operator: Talvoren"},
    {PR_DICT_PASSWORD_CORRECT, "HAS\xA3O POPRAWNE"},
    {PR_DICT_DATE, "DATA"},
    {PR_DICT_TIME, "GODZINA"},
    {PR_DICT_DEFAULT_CURRENCY, "PLN"},
    {PR_DICT_DEFAULT_EXPONENT, "2"},
    {PR_DICT_RECEIPT_NUMBER, "RACHUNEK NR"},
    {PR_DICT_FOR_RECEIPT_NUMBER, "DLA DOW. SPRZEDA\xAFY"},
    {PR_DICT_AUTH_CODE, "KOD AUTORYZACYJNY"},
    {PR_DICT_VALID_TO, "Wa\xBFna do"},
    {PR_DICT_SALE, "SPRZEDA\xAF"},
    {PR_DICT_CASHBACK, "CASHBACK"},
    {PR_DICT_PREAUTHORIZATION, "PREAUTORYZACJA"},
    {PR_DICT_COMPLETION, "DOPE\xA3NIENIE"},
    {PR_DICT_REFUND, "ZWROT"},
    {PR_DICT_VOID, "UNIEWA\xAFNIENIE"},
    {PR_DICT_CARD_BALANCE, "Saldo"},
    {PR_DICT_GIFT_ACTIVATION, "AKTYWACJA"},
    {PR_DICT_GIFT_BALANCE, "SALDO"},
    {PR_DICT_SETTLEMENT, "ROZLICZENIE"},
    {PR_DICT_CONNECTION_TEST, "TEST PO\xA3\xA5" "CZENIA"},
    {PR_DICT_UPDATE, "AKTUALIZACJA"},
    {PR_DICT_READER_TYPE_0, "B"},
    {PR_DICT_READER_TYPE_3, "P"},
    {PR_DICT_READER_TYPE_2, "C"},
    {PR_DICT_READER_TYPE_1, "M"},
    {PR_DICT_PAYPASS, "paypass Contactless"},
    {PR_DICT_PAYWAVE, "Visa payWave"},
    {PR_DICT_AMOUNT, "KWOTA"},
    {PR_DICT_CASHBACK_AMOUNT, "WYP\xA3" "ATA"},
    {PR_DICT_TIP, "NAPIWEK"},
    {PR_DICT_TOTAL, "RAZEM"},
    {PR_DICT_DECIMAL_SEPARATOR, ","},
    {PR_DICT_CHARGE_MY_ACCOUNT, "Prosz\xEA obci\xB9\xBFy\xE6 m\xF3j rachunek"},
    {PR_DICT_CREDIT_MY_ACCOUNT, "Prosz\xEA uzna\xE6 m\xF3j rachunek"},
    {PR_DICT_CARDHOLDER_SIGNATURE, "PODPIS POSIADACZA KARTY"},
    {PR_DICT_SIGNATURE_NOT_REQUIRED, "PODPIS NIEWYMAGANY"},
    {PR_DICT_SIGNATURE_VERIFIED, "PODPIS ZWERYFIKOWANY"},
    {PR_DICT_PIN_VERIFIED, "ZWERYFIKOWANO KOD PIN"},
    {PR_DICT_VOICE_AUTHORIZATION, "AUTORYZACJA G\xA3OSOWA"},
    {PR_DICT_AUTH_TYPE_1, "1"},
    {PR_DICT_AUTH_TYPE_2, "3"},
    {PR_DICT_AUTH_TYPE_3, "4"},
    {PR_DICT_DECLINE, "ODMOWA"},
    {PR_DICT_CONNECTION_PROBLEM, "B\xA3\xA5" "D PO\xA3\xA5" "CZENIA"},
    {PR_DICT_TRANSACTION_VOIDED, "TRANSAKCJA UNIEWA\xAFNIONA"},
    {PR_DICT_PAYMENT_TITLE, "TYTU\xA3 P\xA3" "ATNO\x8C" "CI:"},
    {PR_DICT_SUMMARY_TITLE, "ZESTAWIENIE"},
    {PR_DICT_TRANSACTION_ANALYSIS_TITLE, "ANALIZA TRANSAKCJI"},
    {PR_DICT_DCC_ANALYSIS_TITLE, "ANALIZA DCC"},
    {PR_DICT_CLOSING_DAY_TITLE, "ZAMKNI\xCA" "CIE DNIA"},
    {PR_DICT_VOIDS_INCLUDED, "UWZGL\xCA" "DNIAJ\xA5" "CE UNIEWA\xAFNIENIA"},
    {PR_DICT_SHORT_VERSION, "WERSJA SKR\xD3" "CONA"},
    {PR_DICT_FULL_VERSION, "WERSJA PE\xA3NA"},
    {PR_DICT_FROM_RECEIPT_NUMBER, "OD RACH. NR"},
    {PR_DICT_TO_RECEIPT_NUMBER, "DO RACH. NR"},
    {PR_DICT_KEEP_PRINTOUT, "PROSIMY ZACHOWA\xC6 WYDRUK"},
    {PR_DICT_KEEP_RECEIPT, "PROSIMY ZACHOWA\xC6 RACHUNEK"},
    {PR_DICT_THANK_YOU_CARD, "DZI\xCAKUJEMY ZA U\xAFYCIE KARTY"},
    {PR_DICT_CARD_SUPPORTS_PAYMENTS, "Card supports Talvoren PAYMENTS"},
    {PR_DICT_SENDING_OK, "WYSY\xA3KA OK"},
    {PR_DICT_SENDING_FAILED, "WYSY\xA3KA NIEUDANA"},
    {PR_DICT_BALANCES_AGREED, "SALDA UZGODNIONE"},
    {PR_DICT_BALANCES_NOT_AGREED, "SALDA NIEZGODNE"},
    {PR_DICT_NO_TRANSACTIONS_TO_SETTLE, "BRAK TRANSAKCJI DO ROZLICZENIA"},
    {PR_DICT_TERMINAL_READY, "Terminal gotowy do pracy"},
    {PR_DICT_BATCH_SALES, "SPRZEDA\xAF"},
    {PR_DICT_BATCH_SALE_VOIDS, "UNIEWA\xAF.SPRZEDA\xAFY"},
    {PR_DICT_BATCH_REFUNDS, "ZWROTY"},
    {PR_DICT_BATCH_REFUND_VOIDS, "UNIEWA\xAF.ZWROTU"},
    {PR_DICT_BATCH_COMPLETIONS, "DOP.PRE-AUT"},
    {PR_DICT_BATCH_COMPLETION_VOIDS, "UNIE.DOP.PRE-AUT."},
    {PR_DICT_BATCH_PREAUTHORIZATIONS, "PRE-AUTORYZACJA"},
    {PR_DICT_BATCH_PREAUTHORIZATION_VOIDS, "UNIEWA\xAF.PRE-AUT."},
    {PR_DICT_BATCH_CASHBACK, "WYP\xA3" "ATA GOT\xD3WKI"},
    {PR_DICT_BATCH_TOTAL, "RAZEM"},
    {PR_DICT_BATCH_SUMMARY, "PODSUMOWANIE"},
    {PR_DICT_COUNT, "liczba"},
    {PR_DICT_MERCHANT_RECEIPT_EN, "MERCHANT RECEIPT"},
    {PR_DICT_CUSTOMER_RECEIPT_EN, "RECEIPT FOR CLIENT"},
    {PR_DICT_REFERENCE_CODE_EN, "Reference code"},
    {PR_DICT_OPERATOR_EN, "Operator: Talvoren"},
    {PR_DICT_PASSWORD_CORRECT_EN, "PASSWORD CORRECT"},
    {PR_DICT_DATE_EN, "DATE"},
    {PR_DICT_TIME_EN, "HOUR"},
    {PR_DICT_RECEIPT_NUMBER_EN, "SLIP NUMBER"},
    {PR_DICT_FOR_RECEIPT_NUMBER_EN, "FOR RECEIPT NO"},
    {PR_DICT_AUTH_CODE_EN, "AUTH. CODE"},
    {PR_DICT_VALID_TO_EN, "Valid to"},
    {PR_DICT_SALE_EN, "SALE"},
    {PR_DICT_CASHBACK_EN, "CASHBACK"},
    {PR_DICT_PREAUTHORIZATION_EN, "PREAUTHORIZATION"},
    {PR_DICT_COMPLETION_EN, "COMPLETION"},
    {PR_DICT_REFUND_EN, "REFUND"},
    {PR_DICT_VOID_EN, "VOID"},
    {PR_DICT_CARD_BALANCE_EN, "Card balance"},
    {PR_DICT_GIFT_ACTIVATION_EN, "GIFT ACTIVATION"},
    {PR_DICT_GIFT_BALANCE_EN, "GIFT BALANCE"},
    {PR_DICT_SETTLEMENT_EN, "SETTLEMENT"},
    {PR_DICT_CONNECTION_TEST_EN, "CONNECTION TEST"},
    {PR_DICT_UPDATE_EN, "UPDATE"},
    {PR_DICT_AMOUNT_EN, "AMOUNT"},
    {PR_DICT_CASHBACK_AMOUNT_EN, "CASHBACK"},
    {PR_DICT_TIP_EN, "TIP"},
    {PR_DICT_TOTAL_EN, "TOTAL"},
    {PR_DICT_CHARGE_MY_ACCOUNT_EN, "PLEASE CHARGE MY ACCOUNT"},
    {PR_DICT_CREDIT_MY_ACCOUNT_EN, "PLEASE REFUND MY ACCOUNT"},
    {PR_DICT_CARDHOLDER_SIGNATURE_EN, "CARDHOLDER SIGNATURE"},
    {PR_DICT_SIGNATURE_VERIFIED_EN, "SIGNATURE VERIFIED"},
    {PR_DICT_PIN_VERIFIED_EN, "PIN CODE VERIFIED"},
    {PR_DICT_VOICE_AUTHORIZATION_EN, "VOICE AUTHORIZATION"},
    {PR_DICT_DECLINE_EN, "DECLINE"},
    {PR_DICT_CONNECTION_PROBLEM_EN, "CONNECTION PROBLEM"},
    {PR_DICT_TRANSACTION_VOIDED_EN, "TRANSACTION VOIDED"},
    {PR_DICT_PAYMENT_TITLE_EN, "PAY TITLE:"},
    {PR_DICT_DCC_MERCHANT_AMOUNT, "AMOUNT IN MERCHANT CURRENCY:"},
    {PR_DICT_DCC_EXCHANGE_RATE, "EXCHANGE RATE*"},
    {PR_DICT_DCC_MARKUP, "FEE/MARK-UP"},
    {PR_DICT_DCC_MARKUP_VALUE, "3%"},
    {PR_DICT_DCC_RATE_SOURCE, "Exchange rate is based on"},
    {PR_DICT_DCC_RATE_PROVIDER, "Talvoren"},
    {PR_DICT_DCC_RATE_DATE, "as at"},
    {PR_DICT_THANK_YOU_PAYMENT, "Thank you for payment"},
    {PR_DICT_GIFT_TOPUP, "DO\xA3" "ADOWANIE"},
    {PR_DICT_GIFT_TOPUP_EN, "GIFT TOPUP"},
    {PR_DICT_SIGNATURE_ON_FILE, "PODPIS W DOKUMENTACH"},
    {PR_DICT_SIGNATURE_ON_FILE_EN, "SIGNATURE ON FILE"},
    {PR_DICT_VERIFIED_BY_DEVICE, "ZWERYFIKOWANE PRZEZ URZ\xA5" "DZENIE"},
    {PR_DICT_VERIFIED_BY_DEVICE_EN, "VERIFIED BY DEVICE"},
    {PR_DICT_SIGNATURE_NOT_REQUIRED_EN, "SIGNATURE NOT REQUIRED"},
    {PR_DICT_FLEET_VEHICLE_NUMBER, "Numer Pojazdu"},
    {PR_DICT_FLEET_DRIVER_NUMBER, "Numer Kierowcy"},
    {PR_DICT_FLEET_ODOMETER, "Przebieg"},
    {PR_DICT_FLEET_REGISTRATION_NUMBER, "Numer Rejestracyjny"},
    {PR_DICT_FLEET_UNIT_NUMBER, "Numer Jednostki"},
    {PR_DICT_FLEET_DATA, "Dane"},
    {PR_DICT_FLEET_VEHICLE_INDICATOR, "Wska\x9Fnik Samochodu"},
    {PR_DICT_FLEET_DRIVER_CODE, "Kod Kierowcy"},
    {PR_DICT_CASHIER, "Kasjer"},
    {PR_DICT_CUSTOMER, "Klient"},
};

// One row of the DCC remap: while the switch is on, a read of polish returns the text stored under
// english.
struct DccPair {
  // Ids found in neither column, such as PR_DICT_BATCH_TOTAL or PR_DICT_DECIMAL_SEPARATOR, read
  // their own text in both modes.
  pr_Dictionary polish;
  pr_Dictionary english;
};

// Fixed pairs: replacing a phrase changes texts, never which id is read.
const DccPair kDccPairs[] = {
    {PR_DICT_MERCHANT_RECEIPT, PR_DICT_MERCHANT_RECEIPT_EN},
    {PR_DICT_CUSTOMER_RECEIPT, PR_DICT_CUSTOMER_RECEIPT_EN},
    {PR_DICT_REFERENCE_CODE, PR_DICT_REFERENCE_CODE_EN},
    {PR_DICT_OPERATOR, PR_DICT_OPERATOR_EN},
    {PR_DICT_PASSWORD_CORRECT, PR_DICT_PASSWORD_CORRECT_EN},
    {PR_DICT_DATE, PR_DICT_DATE_EN},
    {PR_DICT_TIME, PR_DICT_TIME_EN},
    {PR_DICT_RECEIPT_NUMBER, PR_DICT_RECEIPT_NUMBER_EN},
    {PR_DICT_FOR_RECEIPT_NUMBER, PR_DICT_FOR_RECEIPT_NUMBER_EN},
    {PR_DICT_AUTH_CODE, PR_DICT_AUTH_CODE_EN},
    {PR_DICT_VALID_TO, PR_DICT_VALID_TO_EN},
    {PR_DICT_SALE, PR_DICT_SALE_EN},
    {PR_DICT_CASHBACK, PR_DICT_CASHBACK_EN},
    {PR_DICT_PREAUTHORIZATION, PR_DICT_PREAUTHORIZATION_EN},
    {PR_DICT_COMPLETION, PR_DICT_COMPLETION_EN},
    {PR_DICT_REFUND, PR_DICT_REFUND_EN},
    {PR_DICT_VOID, PR_DICT_VOID_EN},
    {PR_DICT_CARD_BALANCE, PR_DICT_CARD_BALANCE_EN},
    {PR_DICT_GIFT_ACTIVATION, PR_DICT_GIFT_ACTIVATION_EN},
    {PR_DICT_GIFT_BALANCE, PR_DICT_GIFT_BALANCE_EN},
    {PR_DICT_SETTLEMENT, PR_DICT_SETTLEMENT_EN},
    {PR_DICT_CONNECTION_TEST, PR_DICT_CONNECTION_TEST_EN},
    {PR_DICT_UPDATE, PR_DICT_UPDATE_EN},
    {PR_DICT_AMOUNT, PR_DICT_AMOUNT_EN},
    {PR_DICT_CASHBACK_AMOUNT, PR_DICT_CASHBACK_AMOUNT_EN},
    {PR_DICT_TIP, PR_DICT_TIP_EN},
    {PR_DICT_TOTAL, PR_DICT_TOTAL_EN},
    {PR_DICT_CHARGE_MY_ACCOUNT, PR_DICT_CHARGE_MY_ACCOUNT_EN},
    {PR_DICT_CREDIT_MY_ACCOUNT, PR_DICT_CREDIT_MY_ACCOUNT_EN},
    {PR_DICT_CARDHOLDER_SIGNATURE, PR_DICT_CARDHOLDER_SIGNATURE_EN},
    {PR_DICT_SIGNATURE_NOT_REQUIRED, PR_DICT_SIGNATURE_NOT_REQUIRED_EN},
    {PR_DICT_SIGNATURE_VERIFIED, PR_DICT_SIGNATURE_VERIFIED_EN},
    {PR_DICT_PIN_VERIFIED, PR_DICT_PIN_VERIFIED_EN},
    {PR_DICT_VOICE_AUTHORIZATION, PR_DICT_VOICE_AUTHORIZATION_EN},
    {PR_DICT_DECLINE, PR_DICT_DECLINE_EN},
    {PR_DICT_CONNECTION_PROBLEM, PR_DICT_CONNECTION_PROBLEM_EN},
    {PR_DICT_TRANSACTION_VOIDED, PR_DICT_TRANSACTION_VOIDED_EN},
    {PR_DICT_PAYMENT_TITLE, PR_DICT_PAYMENT_TITLE_EN},
    {PR_DICT_GIFT_TOPUP, PR_DICT_GIFT_TOPUP_EN},
    {PR_DICT_SIGNATURE_ON_FILE, PR_DICT_SIGNATURE_ON_FILE_EN},
    {PR_DICT_VERIFIED_BY_DEVICE, PR_DICT_VERIFIED_BY_DEVICE_EN},
};

}  // namespace

// A function-local static is initialised thread-safely, so concurrent first calls still build
// exactly one dictionary and see it fully filled.
PrintDictionary& PrintDictionary::getInstance() {
  // Left alive at exit, as every process-wide object of the library is: a
  // host may still print from its atexit handlers or its globals' destructors.
  static PrintDictionary& instance = *new PrintDictionary();
  return instance;
}

// Takes the lock once and returns a copy, so the caller's string stays valid whatever the host
// sets afterwards.
std::string PrintDictionary::phrase(pr_Dictionary id) { return getInstance()[id]; }

PrintDictionary::PrintDictionary() {
  // One dictionary a process: a forked child finds its lock free.
  utils::guardedAcrossFork(utils::ForkRank::PHRASE_DICTIONARY, lock_);
  // Runs inside the static's initialisation, so no other thread can reach the map half-filled. If
  // the table held an id twice, the later row would win.
  for (const DefaultPhrase& p : kDefaultPhrases) phrases[p.id] = p.text;
}

// The constructor is private and getInstance never deletes what it builds, so this does not run
// for the process-wide instance.
PrintDictionary::~PrintDictionary() = default;

// Static and touching no member, so it needs no lock of its own; get calls it while already
// holding one.
pr_Dictionary PrintDictionary::dccVariant(pr_Dictionary id) {
  // A linear search of the pair table in which the first matching row wins. Example: PR_DICT_SALE
  // gives PR_DICT_SALE_EN.
  for (const DccPair& pair : kDccPairs) {
    if (pair.polish == id) return pair.english;
  }
  // Reached for ids in no polish slot. Example: PR_DICT_SALE_EN and PR_DICT_COUNT both come back
  // unchanged.
  return id;
}

// With the switch on, get(PR_DICT_TOTAL) returns the text under PR_DICT_TOTAL_EN. If that English
// id has no text, the result is empty; the Polish text is never tried as a fallback.
std::string PrintDictionary::get(pr_Dictionary id) const {
  // The switch and the map are read under one lock, so a setDcc from another thread cannot land
  // between choosing the key and looking it up.
  const std::lock_guard<std::mutex> hold(lock_);
  // One step only: an English id is never remapped again.
  const pr_Dictionary key = dcc ? dccVariant(id) : id;
  // A missing id reads as empty without being added: a read must not change
  // the map, which a host may be setting from another thread.
  const auto found = phrases.find(key);
  // The copy is made while the lock is still held, so a concurrent set never leaves it half old
  // and half new.
  return found != phrases.end() ? found->second : std::string();
}

// With the switch on, set(PR_DICT_SALE, ...) still changes PR_DICT_SALE, which reads will not see
// until the switch is turned off.
void PrintDictionary::set(pr_Dictionary id, const std::string& text) {
  // The copy is made before the lock, so that a read waits for no allocation
  // it does not need.
  std::string copy = text;
  const std::lock_guard<std::mutex> hold(lock_);
  // operator[] first inserts an empty entry when id is new. The swap leaves the old text in copy.
  // Because hold is declared after copy, hold is destroyed first and releases the lock, and only
  // then is copy destroyed, so the old text is also freed outside the lock.
  phrases[id].swap(copy);
}

// The switch is a plain flag, not a count: one setDcc(false) turns it off however many times it
// was turned on.
void PrintDictionary::setDcc(bool on) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Taken under the same lock as get, so a read uses the switch either as it was before this call
  // or as it is after it.
  dcc = on;
}

}  // namespace zq::app::printouts
