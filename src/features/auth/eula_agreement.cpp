/*
 * Returns the end-user licence agreement as one QString from a single raw string literal; there is
 * no state, and every call yields the same text.
 */
#include "features/auth/eula_agreement.h"

namespace tessaro {

// The raw literal's custom delimiter lets the quotation marks, parentheses and line breaks in the
// text stand unescaped, and its blank lines are the paragraph breaks of the returned string.
// Clause 3(c) names other clauses by number, so renumbering the clauses also means editing that
// list.
QString eulaAgreementText()
{
    // The product's own licence agreement, as plain text with line breaks.
    return QStringLiteral(R"eula(END-USER LICENSE AGREEMENT (EULA)

This End-User License Agreement ("Agreement") is a legal agreement between you, the customer who installs, accesses or uses the Morvane Zevo software and any of its updates, upgrades, patches and accompanying documentation (together, the "Software"), whether as an individual or on behalf of a business (the "Customer"), and Morvane Software, the maker of the Software (the "Licensor"). By clicking to accept this Agreement, or by installing, copying or otherwise using the Software, the Customer agrees to be bound by every term of this Agreement. If the Customer does not agree to these terms, the Customer must not accept this Agreement and must not install or use the Software.

1. Ownership of intellectual property: The Software, including its source code, object code, design, structure, screens, databases, documentation, trademarks, trade names and logos, and all copies, modifications and derivative works of any of them, is and shall remain the sole and exclusive property of the Licensor and is protected by the copyright, trademark, patent and trade secret laws of India and by international treaties. This Agreement grants a licence to use the Software; it does not sell the Software or transfer any title or ownership in it. All rights not expressly granted to the Customer in this Agreement are reserved by the Licensor.

2. Grant of license: Subject to the Customer's continued compliance with this Agreement and to the payment of the applicable license fees, the Licensor grants the Customer a limited, non-exclusive, non-transferable, non-sublicensable and revocable licence to install and use the Software, in object code form only, for the internal business operations of the Customer's own pharmacy, distribution or allied business, on the number of devices and for the number of users covered by the Customer's subscription. Updates supplied by the Licensor form part of the Software and are licensed on the terms of this Agreement. The Licensor may change, add or withdraw features of the Software from time to time, provided that the essential functions of the Software that the Customer has paid for are not materially reduced during a paid subscription period.

3. Term and Termination:
(a) This Agreement takes effect when the Customer first accepts it or first installs or uses the Software, and remains in force for as long as the Customer holds a valid subscription, unless it is terminated earlier as set out below.
(b) The Licensor may suspend or terminate this Agreement and the Customer's access to the Software with immediate effect, by notice to the Customer, if the Customer breaches any term of this Agreement, fails to pay any fee when due, or becomes insolvent or ceases to carry on business.
(c) On termination for any reason, the licence granted in this Agreement ends at once; the Customer shall stop using the Software and shall delete every copy of it in the Customer's possession or control. Clauses 1, 4, 7, 10, 11, 12 and 14 survive termination.

4. Restrictions on use: The Customer shall not, and shall not permit any other person to:
(a) copy, modify, translate, adapt or create derivative works of the Software or any part of it, except as this Agreement expressly allows;
(b) decompile, disassemble, reverse engineer or otherwise attempt to derive the source code, algorithms or structure of the Software, except to the extent that applicable law expressly permits this despite this restriction;
(c) sell, rent, lease, lend, sublicense, distribute, assign or otherwise transfer the Software or any right in it to any third party, or use it to provide services to third parties as a service bureau;
(d) remove, alter or obscure any copyright, trademark or other proprietary notice shown in or on the Software;
(e) circumvent, disable or interfere with any licence key, usage limit, security feature or technical protection of the Software, or access the Software or its servers by any means other than the interfaces that the Licensor provides;
(f) use the Software for any unlawful purpose, including the sale or supply of medicines in breach of the drugs and cosmetics laws, the tax laws or any other law in force in India.

5. Third Party Components: The Software may contain or depend on software components, libraries and services owned by third parties, which are licensed to the Customer under their own licence terms. The Customer agrees to comply with those terms. The Licensor gives no warranty of any kind for third party components, and the Customer's use of them is at the Customer's own risk to the extent permitted by law. Where the terms of a third party component require the Licensor to make its source code or its licence text available, the Licensor shall do so on the Customer's written request, and nothing in this Agreement limits the rights that such terms grant to the Customer.

6. Customer Representations and Warranties: The Customer represents and warrants that:
(a) the Customer has full power and authority to enter into this Agreement and, where the Customer accepts it on behalf of a business, is authorised to bind that business; and
(b) the Customer holds, and shall keep in force, every licence, registration and permission required by law for the Customer's business, including drug licences and tax registrations, and that all information the Customer enters into the Software or gives to the Licensor is true, accurate and lawfully obtained.

7. Data Protection:
(a) The Customer remains the owner of, and is solely responsible for, the business data, patient data and customer data that the Customer enters into or processes with the Software, including its accuracy, its lawful collection and the consents required for its use.
(b) The Licensor shall process the Customer's data only to provide, secure, support and improve the Software, shall take reasonable technical and organisational measures to protect it against unauthorised access, loss or disclosure, and shall handle personal data in accordance with the data protection laws in force in India.
(c) The Customer shall keep the user names, passwords and devices used to access the Software secure, shall not share them with unauthorised persons, and shall inform the Licensor without delay of any unauthorised use of the Customer's account that comes to the Customer's knowledge.

8. Single use: Each licence is granted for use by one business at the premises and on the devices covered by the Customer's subscription. A licence shall not be shared between separate businesses, branches or legal entities, or used on more devices or by more users than the subscription allows, without the prior written consent of the Licensor and the payment of any additional fee that applies. The Licensor may verify, by remote means built into the Software or by reasonable request for information, that the Software is used within the limits of the Customer's subscription, and the Customer shall co-operate with any such verification.

9. License fees: The Customer shall pay the license and subscription fees set out in the Licensor's order form, invoice or price list in force at the time, together with all applicable taxes, in advance and without any deduction. Fees once paid are not refundable, except where the law requires otherwise. The Licensor may revise its fees for any renewal period by giving the Customer reasonable notice before that period begins.

10. Disclaimer:
(a) The Software is provided "as is" and "as available". To the fullest extent permitted by law, the Licensor disclaims all warranties, conditions and representations, whether express or implied, including any implied warranty of merchantability, fitness for a particular purpose, accuracy and non-infringement.
(b) The Licensor does not warrant that the Software will be uninterrupted, error-free or free from harmful components, that it will meet the Customer's particular requirements, or that every defect will be corrected.
(c) The Software is a tool for the management of a business. It does not give medical, pharmaceutical, legal or tax advice, and it does not replace the professional judgment of the Customer and of the Customer's pharmacists, who remain solely responsible for every sale, dispensing decision, invoice and tax return that the Customer makes.

11. Indemnity and Limitation of Liability:
(a) The Customer shall indemnify and hold harmless the Licensor and its directors, employees and agents against all claims, losses, damages, penalties, costs and expenses, including reasonable legal fees, that arise from the Customer's breach of this Agreement, the Customer's misuse of the Software, or the Customer's breach of any law.
(b) To the fullest extent permitted by law, the Licensor shall not be liable for any indirect, incidental, special, consequential or punitive damages, or for any loss of profits, revenue, business, goodwill or data, however caused, even if the Licensor was told that they might occur. The total liability of the Licensor under or in connection with this Agreement shall in no event exceed the license fees that the Customer paid to the Licensor in the twelve months before the event that gave rise to the claim.

12. Disputes: This Agreement is governed by the laws of India. The parties shall first try in good faith to settle any dispute arising out of or in connection with this Agreement by discussion. Any dispute that is not settled in this way shall be subject to the exclusive jurisdiction of the courts at Pune, Maharashtra, and the Customer consents to the jurisdiction of those courts. Nothing in this clause prevents the Licensor from seeking urgent interim relief in any court of competent jurisdiction to protect its intellectual property or confidential information.

13. Advertisement: The Customer agrees that the Licensor may name the Customer's business and show its logo in the Licensor's customer lists, presentations and marketing material as a user of the Software, unless the Customer asks the Licensor in writing not to do so. The Licensor may also show notices about its own products, updates and services within the Software.

14. During the term of this Agreement and for a period of two years after it ends, the Customer shall not, directly or indirectly, engage, appoint, employ or otherwise deal with any distributor, reseller, implementation partner or other business partner of the Licensor, whether current or former, for the supply, resale, development or support of any software that competes with the Software, without the prior written consent of the Licensor.)eula");
}

} // namespace tessaro
